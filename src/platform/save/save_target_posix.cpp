#include "platform/save/save_target_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/drive_c_path.h"
#include "platform/follow_links_posix.h"
#include "platform/same_inode_posix.h"
#include "platform/save/own_descriptor.h"

namespace zelvor {
namespace {

// How a save at the local path |path| goes, by what the path opens to
// (stat follows every link, /proc's links to pipes included): for a regular
// file or nothing, |file| is where the links lead, the file replaced or
// made. A regular file that the links' text does not lead to (a /proc link
// to a deleted file) is refused.
SaveWay DecideSaveWay(const std::string& path, std::string* file) {
  struct stat named, found;
  if (::stat(path.c_str(), &named) != 0) {
    return errno == ENOENT && FollowLinks(path, file) && ::lstat(file->c_str(), &found) != 0 &&
                   errno == ENOENT
               ? SaveWay::kTemporaryFile
               : SaveWay::kRefused;
  }
  if (S_ISDIR(named.st_mode) || S_ISBLK(named.st_mode)) return SaveWay::kRefused;
  if (!S_ISREG(named.st_mode)) return SaveWay::kInPlace;
  return FollowLinks(path, file) && ::lstat(file->c_str(), &found) == 0 && IsSameInode(found, named)
             ? SaveWay::kTemporaryFile
             : SaveWay::kRefused;
}

// A copy of the process's own descriptor |descriptor|, sharing its offset
// and its appending, as cat would; -1 when it is open for no writing (a
// closed standard stream's stand-in among them), or to a folder or a block
// device.
int WritableCopyOf(int descriptor) {
  struct stat opened;
  const int access = ::fcntl(descriptor, F_GETFL);
  if (access == -1 || (access & O_ACCMODE) == O_RDONLY || (access & O_PATH) ||
      ::fstat(descriptor, &opened) != 0 || S_ISDIR(opened.st_mode) || S_ISBLK(opened.st_mode)) {
    return -1;
  }
  return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

// Opens the device or pipe at |path| for writing: through the path itself,
// so that /dev/stdout opens the pipe the process writes to; and asks again
// what it is, since the path may lead elsewhere by now: a regular file is
// never written in place. -1 on failure.
int OpenInPlace(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened;
  if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode) &&
      !S_ISBLK(opened.st_mode)) {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

SaveTarget FindSaveTarget(std::string_view path) {
  SaveTarget target;
  const std::string local = LocalPathFor(path);
  if (const int own = OwnDescriptorNamedBy(local); own >= 0) {
    target.in_place = WritableCopyOf(own);
  } else {
    switch (DecideSaveWay(local, &target.file)) {
      case SaveWay::kTemporaryFile:
        target.way = SaveWay::kTemporaryFile;
        return target;
      case SaveWay::kInPlace:
        target.in_place = OpenInPlace(local);
        break;
      case SaveWay::kRefused:
        break;
    }
  }
  if (target.in_place >= 0) target.way = SaveWay::kInPlace;
  return target;
}

}  // namespace zelvor
