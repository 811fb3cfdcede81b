#include "platform/process.h"

#include <csignal>
#include <cstdlib>

namespace zelvor {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void IgnoreSignalsOfFailedWrites() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void EndProcess(int status) { std::_Exit(status); }

}  // namespace zelvor
