#include "platform/save/report_guard_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "platform/same_inode_posix.h"

namespace zelvor {

bool IsOpenAs(int folder, const std::string& name, std::FILE* file) {
  struct stat replaced, open;
  return ::fstatat(folder, name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(::fileno(file), &open) == 0 && IsSameInode(replaced, open);
}

}  // namespace zelvor
