// The rule that a save never replaces the report it was made from, held up
// to the rename: the file the save would replace is compared with the
// report just before the rename. Moving the report onto that path takes
// the right to remove it, which no program gets while Zelvor holds the
// report open (it is opened without FILE_SHARE_DELETE), so no file can take
// the path as the report between the check and the rename. Windows only.
#ifndef ZELVOR_PLATFORM_SAVE_REPORT_GUARD_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_REPORT_GUARD_WINDOWS_H_

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace zelvor {

// A file a save must leave as it is, known by volume and file index.
struct SparedFile {
  bool known = false;  // false: no file to spare
  uint32_t volume = 0;
  uint64_t index = 0;
};

// The file that |file| has open; not known when it cannot be asked.
SparedFile SparedFileOf(std::FILE* file);

// True when |path| names |spared|.
bool IsSparedFileAt(const std::wstring& path, const SparedFile& spared);

// True when |open| is a handle of the very file that |file| has open.
bool IsOpenAs(HANDLE open, std::FILE* file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_REPORT_GUARD_WINDOWS_H_
