// What a save's path names when the save begins, and so how the save goes
// (file_save.h): a file to replace or make through a temporary file, under
// Wine a file to write through (wine_rights_windows.h), a device or pipe
// written in place, or what is refused. Windows only.
#ifndef ZELVOR_PLATFORM_SAVE_SAVE_TARGET_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_SAVE_TARGET_WINDOWS_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace zelvor {

enum class SaveWay { kTemporaryFile, kThroughOldFile, kInPlace, kRefused };

struct SaveTarget {
  SaveWay way = SaveWay::kRefused;
  std::wstring file;  // kTemporaryFile, kThroughOldFile: the path of the file replaced or made
  // kInPlace: the device or pipe; kThroughOldFile: the file. Open for
  // writing, the caller's to close.
  HANDLE in_place = INVALID_HANDLE_VALUE;
};

// What |path|, as given to the program, names now, through every link.
SaveTarget FindSaveTarget(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_SAVE_TARGET_WINDOWS_H_
