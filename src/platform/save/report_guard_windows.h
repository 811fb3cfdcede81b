// The rule that a save never replaces the report it was made from: the
// file the save would replace is compared with the report's open stream.
// Windows only.
#ifndef ZELVOR_PLATFORM_SAVE_REPORT_GUARD_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_REPORT_GUARD_WINDOWS_H_

#include <windows.h>

#include <cstdio>
#include <string>

namespace zelvor {

// True when |path| names the very file that |file| has open: the same
// volume and file index.
bool IsOpenAs(const std::wstring& path, std::FILE* file);

// True when |open| is a handle of the very file that |file| has open.
bool IsOpenAs(HANDLE open, std::FILE* file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_REPORT_GUARD_WINDOWS_H_
