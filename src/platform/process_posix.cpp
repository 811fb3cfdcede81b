#include "platform/process.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>

namespace zelvor {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void IgnoreSignalsOfFailedWrites() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void HoldClosedStandardStreams() {
  for (int stream = 0; stream <= 2; ++stream) {
    // The lowest free number goes to the next open: this one. A folder
    // opened as a path only takes no read or write, and /dev/stdout on it
    // is a folder, which no save takes.
    if (::fcntl(stream, F_GETFD) == -1 && errno == EBADF) ::open("/", O_PATH | O_CLOEXEC);
  }
}

}  // namespace zelvor
