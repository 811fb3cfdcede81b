#include "platform/save/own_descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/drive_c_path.h"
#include "platform/same_inode_posix.h"
#include "platform/save/save_paths.h"

namespace zelvor {
namespace {

// True when |folder| is one of the process's own descriptor folders:
// /proc/self/fd (/dev/fd leads there), or that of one of its threads
// (/proc/thread-self/fd, /proc/<its id>/task/<thread>/fd), each a folder of
// its own. Known by device and inode, never by the path's spelling.
bool IsOwnDescriptorFolder(const struct stat& folder) {
  struct stat own;
  if (::stat("/proc/self/fd", &own) == 0 && IsSameInode(folder, own)) return true;
  DIR* threads = ::opendir("/proc/self/task");
  if (threads == nullptr) return false;
  bool found = false;
  while (const struct dirent* thread = ::readdir(threads)) {
    if (thread->d_name[0] == '.') continue;
    const std::string fds = std::string("/proc/self/task/") + thread->d_name + "/fd";
    if (::stat(fds.c_str(), &own) == 0 && IsSameInode(folder, own)) {
      found = true;
      break;
    }
  }
  ::closedir(threads);
  return found;
}

}  // namespace

// Known by the folder a step of the links reaches being one of the
// process's descriptor folders, never by the path's spelling. Checked
// before each link is followed, since what a descriptor's link reads
// ("pipe:[...]", a file's path) is not what it has open.
int OwnDescriptorNamedBy(std::string path) {
  constexpr int kMostLinks = 40;  // as many as the kernel follows
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    const std::string_view name = FileNameOf<char>(path, PathStyle::kPosix);
    const std::string folder(FolderOf<char>(path, PathStyle::kPosix));
    // The folder's own spelling of a number: no sign, no leading zero.
    const bool number = !name.empty() && name.size() <= 9 && (name == "0" || name[0] != '0') &&
                        name.find_first_not_of("0123456789") == name.npos;
    struct stat named;
    if (number && ::stat(folder.empty() ? "." : folder.c_str(), &named) == 0 &&
        IsOwnDescriptorFolder(named)) {
      const int descriptor = std::stoi(std::string(name));
      return ::fcntl(descriptor, F_GETFD) != -1 ? descriptor : -1;
    }
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return -1;
    path = LinkTargetPath(path, std::string_view(text, static_cast<std::size_t>(length)));
  }
  return -1;
}

bool NamesOwnDescriptor(std::string_view path) {
  return OwnDescriptorNamedBy(LocalPathFor(path)) >= 0;
}

}  // namespace zelvor
