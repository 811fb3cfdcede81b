#include "app/command_request.h"

#include "platform/files.h"

namespace zelvor {

CommandRequest RequestOf(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return CommandRequest::kUsage;
  const std::string& first = arguments[1];
  const bool help = first == "--help" || first == "-h" || first == "/?";
  const bool version = first == "--version";
  if ((help || version) && !IsExistingFile(first)) {
    return help ? CommandRequest::kHelp : CommandRequest::kVersion;
  }
  return CommandRequest::kConvert;
}

}  // namespace zelvor
