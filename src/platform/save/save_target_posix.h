// What a save's path names when the save begins, and so how the save goes
// (file_save.h): a file to replace or make through a temporary file, a
// device, pipe or own descriptor written in place, or what is refused.
// Linux only.
#ifndef ZELVOR_PLATFORM_SAVE_SAVE_TARGET_POSIX_H_
#define ZELVOR_PLATFORM_SAVE_SAVE_TARGET_POSIX_H_

#include <string>
#include <string_view>

namespace zelvor {

enum class SaveWay { kTemporaryFile, kInPlace, kRefused };

struct SaveTarget {
  SaveWay way = SaveWay::kRefused;
  std::string file;   // kTemporaryFile: the local path of the file replaced or made
  int in_place = -1;  // kInPlace: a descriptor open for writing, the caller's to close
};

// What |path|, as given to the program, names now, through every link.
SaveTarget FindSaveTarget(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_SAVE_TARGET_POSIX_H_
