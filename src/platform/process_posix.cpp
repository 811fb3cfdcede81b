#include "platform/process.h"

#include <cstdlib>

namespace zelvor {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void EndProcess(int status) { std::_Exit(status); }

}  // namespace zelvor
