// What a command line asks of Zelvor before any report is touched.
#ifndef ZELVOR_APP_COMMAND_REQUEST_H_
#define ZELVOR_APP_COMMAND_REQUEST_H_

#include <string>
#include <vector>

namespace zelvor {

enum class CommandRequest {
  kUsage,    // no report: the usage box
  kHelp,     // "--help", "-h" or "/?": the usage text
  kVersion,  // "--version": "Zelvor <version>"
  kConvert,  // argument 1 is a report
};

// The request of |arguments| (argument 0 the program). An option is an
// option only when no file has its name: a report really named "--help" is
// converted.
CommandRequest RequestOf(const std::vector<std::string>& arguments);

}  // namespace zelvor

#endif  // ZELVOR_APP_COMMAND_REQUEST_H_
