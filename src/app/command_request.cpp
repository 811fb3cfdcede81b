/*
 * Sorts a command line by its first argument after the program, asking the file system only when
 * that argument looks like an option.
 */
#include "app/command_request.h"

#include "platform/console.h"
#include "platform/files.h"

namespace zelvor {

CommandRequest RequestOf(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return CommandRequest::kUsage;
  const std::string& first = arguments[1];
  const bool help = first == "--help" || first == "-h" || first == "/?";
  const bool version = first == "--version";
  // A lone "-" has size 1 and goes on to kConvert; "/?" counts only through help.
  const bool option = first.size() > 1 && first[0] == '-';
  if ((help || version || option) && !IsExistingFile(first)) {
    if (help) return CommandRequest::kHelp;
    if (version) return CommandRequest::kVersion;
    if (WhereAnswersGo() == AnswerPlace::kStandardOutput) return CommandRequest::kUnknownOption;
  }
  return CommandRequest::kConvert;
}

}  // namespace zelvor
