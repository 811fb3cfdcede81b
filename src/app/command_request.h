// What a command line asks of Zelvor before any report is touched.
#ifndef ZELVOR_APP_COMMAND_REQUEST_H_
#define ZELVOR_APP_COMMAND_REQUEST_H_

#include <string>
#include <vector>

namespace zelvor {

enum class CommandRequest {
  kUsage,          // no report: the usage box
  kHelp,           // "--help", "-h" or "/?": the help (Linux) or the usage box
  kVersion,        // "--version": "Zelvor <version>"
  kUnknownOption,  // an option Zelvor does not know (Linux only)
  kConvert,        // argument 1 is a report
};

// The request of |arguments| (argument 0 the program). Only argument 1 may
// be an option, and only when no file has its name: a report really named
// "--help" is converted. Where answers go to standard output (Linux),
// argument 1 that begins with "-", is no lone "-", names no file and is no
// option Zelvor knows is an unknown option; elsewhere it is a report's path.
CommandRequest RequestOf(const std::vector<std::string>& arguments);

}  // namespace zelvor

#endif  // ZELVOR_APP_COMMAND_REQUEST_H_
