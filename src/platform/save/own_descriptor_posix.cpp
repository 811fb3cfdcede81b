#include "platform/save/own_descriptor.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <string>

#include "platform/drive_c_path.h"
#include "platform/same_inode_posix.h"
#include "platform/save/save_paths.h"

namespace zelvor {
namespace {

// True when |folder| (the current one when empty) leads to one of the
// process's own descriptor folders, on any proc mount: /proc/self/fd
// (/dev/fd leads there), that of one of its threads (/proc/thread-self/fd,
// /proc/<its id>/task/<thread>/fd), or the same on proc mounted anywhere
// else, whose every folder has a device of its own. Known by what the
// folder holds, never by its spelling or device: it is a folder of proc
// that lists, under its number, a pipe the process has just made; no other
// process's folder holds that (another process may well hold its own
// descriptor folder open under the number the folder is opened as).
bool IsOwnDescriptorFolder(const std::string& folder) {
  const int opened =
      ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return false;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    ::close(opened);
    return false;
  }
  struct statfs system;
  struct stat made, listed;
  const bool found = ::fstatfs(opened, &system) == 0 && system.f_type == PROC_SUPER_MAGIC &&
                     ::fstat(pipe_ends[0], &made) == 0 &&
                     ::fstatat(opened, std::to_string(pipe_ends[0]).c_str(), &listed, 0) == 0 &&
                     IsSameInode(made, listed);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  ::close(opened);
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
    if (number && IsOwnDescriptorFolder(folder)) {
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
