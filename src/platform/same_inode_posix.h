// Telling one Linux file from another: by device and inode, whatever names
// lead there. For the Linux bodies only.
#ifndef ZELVOR_PLATFORM_SAME_INODE_POSIX_H_
#define ZELVOR_PLATFORM_SAME_INODE_POSIX_H_

#include <sys/stat.h>

namespace zelvor {

// True when |a| and |b| describe the very same file: device and inode.
inline bool IsSameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAME_INODE_POSIX_H_
