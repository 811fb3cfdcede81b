/*
 * Asks stat about the path LocalPathFor gives. As stat follows links, a link whose target is gone
 * counts as no file.
 */
#include "platform/file_identity.h"

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "platform/drive_c_path.h"
#include "platform/same_inode_posix.h"

namespace zelvor {

bool IsExistingFile(std::string_view path) {
  struct stat info;
  return ::stat(LocalPathFor(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool NameTheSameFile(std::string_view a, std::string_view b) {
  struct stat first, second;
  return ::stat(LocalPathFor(a).c_str(), &first) == 0 &&
         ::stat(LocalPathFor(b).c_str(), &second) == 0 && IsSameInode(first, second);
}

bool IsSameFile(std::string_view path, std::FILE* file) {
  struct stat named, open;
  // fstat asks the open descriptor, not a name, so a file renamed since it was opened is still
  // recognised.
  return ::stat(LocalPathFor(path).c_str(), &named) == 0 && ::fstat(::fileno(file), &open) == 0 &&
         IsSameInode(named, open);
}

}  // namespace zelvor
