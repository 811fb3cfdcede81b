// run_units.exe PROGRAM ARGUMENT...: runs PROGRAM with the ARGUMENTs, in each
// of which "{XXXX}" (four hex digits) stands for the UTF-16 code unit XXXX,
// and exits with its exit status (255 when it cannot be started). The Wine
// harness of the end-to-end tests uses it to give zelvor.exe a command line
// that a Linux command line cannot carry into Wine, such as a lone
// surrogate, which Wine would take as U+FFFD.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring WithUnits(const wchar_t* argument) {
  std::wstring result;
  for (const wchar_t* p = argument; *p; ++p) {
    if (p[0] == L'{' && std::wcslen(p) >= 6 && p[5] == L'}') {
      wchar_t* end = nullptr;
      const std::wstring hex(p + 1, 4);
      const unsigned long unit = std::wcstoul(hex.c_str(), &end, 16);
      if (end && *end == L'\0') {
        result += static_cast<wchar_t>(unit);
        p += 5;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 255;
  // Each argument quoted; the tests give none with a quote or a final
  // backslash.
  std::wstring command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += L' ';
    command_line += L'"' + WithUnits(argv[i]) + L'"';
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return 255;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 255;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return static_cast<int>(status);
}
