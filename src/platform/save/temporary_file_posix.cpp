#include "platform/save/temporary_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/same_inode_posix.h"
#include "platform/save/removal_on_stop_posix.h"
#include "platform/save/save_paths.h"

namespace zelvor {
namespace {

// Opens |folder| (the current one when empty) for the calls made relative
// to it; -1 on failure. A folder its user may write and enter but not list
// still takes a file, though it cannot be flushed.
int OpenFolder(const std::string& folder) {
  const char* name = folder.empty() ? "." : folder.c_str();
  const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  Remove();
  if (folder_ >= 0) ::close(folder_);
}

bool TemporaryFile::CreateBeside(const std::string& file) {
  target_ = FileNameOf<char>(file, PathStyle::kPosix);
  folder_ = target_.empty() ? -1 : OpenFolder(std::string(FolderOf<char>(file, PathStyle::kPosix)));
  if (folder_ < 0) return false;
  static unsigned next_attempt = 0;
  for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
    name_ = TemporaryPathBeside<char>(target_, PathStyle::kPosix,
                                      static_cast<unsigned long>(::getpid()), next_attempt++);
    fd_ = CreateRemovedOnStop(folder_, name_);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  return fd_ >= 0;
}

void TemporaryFile::Placed() {
  ReleaseOnStop(folder_, name_);
  ::close(std::exchange(fd_, -1));
  ::fsync(folder_);
}

// Only while its name still leads to it: a file put there meanwhile stays.
void TemporaryFile::Remove() {
  if (fd_ < 0) return;
  struct stat own, named;
  if (::fstat(fd_, &own) == 0 &&
      ::fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      IsSameInode(own, named)) {
    ::unlinkat(folder_, name_.c_str(), 0);
  }
  ::close(std::exchange(fd_, -1));
  ReleaseOnStop(folder_, name_);
}

}  // namespace zelvor
