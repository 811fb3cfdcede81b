// What a save's path names when the save begins, and so how the save goes
// (file_save.h): a file to replace or make through a temporary file, a
// device or pipe written in place, or what is refused. Windows only.
#ifndef ZELVOR_PLATFORM_SAVE_SAVE_TARGET_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_SAVE_TARGET_WINDOWS_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace zelvor {

enum class SaveWay { kTemporaryFile, kInPlace, kRefused };

struct SaveTarget {
  SaveWay way = SaveWay::kRefused;
  std::wstring file;                       // kTemporaryFile: the path of the file replaced or made
  HANDLE in_place = INVALID_HANDLE_VALUE;  // kInPlace: open for writing, the caller's to close
};

// What |path|, as given to the program, names now, through every link.
SaveTarget FindSaveTarget(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_SAVE_TARGET_WINDOWS_H_
