#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include "text/wtf8.h"

namespace zelvor {

// The arguments come from the UTF-16 command line and are turned into
// generalised UTF-8, so every code unit of a path survives, a lone surrogate
// too, whatever the system's ANSI code page; the file functions turn them
// back (WindowsFilePath).
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back(Wtf8FromUtf16(reinterpret_cast<const char16_t*>(wide[i])));
  }
  ::LocalFree(wide);
  return arguments;
}

// Windows ends no process for a failed write: nothing to ignore.
void IgnoreSignalsOfFailedWrites() {}

void HoldClosedStandardStreams() {}

}  // namespace zelvor
