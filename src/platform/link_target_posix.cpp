/*
 * Walks a chain of links by hand, one lstat and readlink a step, and takes the file name from the
 * path where it ends, or from the given path when the walk fails.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/drive_c_path.h"
#include "platform/follow_links_posix.h"
#include "platform/link_target.h"
#include "platform/save/save_paths.h"

namespace zelvor {

bool FollowLinks(std::string path, std::string* target) {
  constexpr int kMostLinks = 40;  // as many as the kernel follows
  // A chain of 40 links still resolves, since round 41 sees where the last one led; a 41st link
  // fails.
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = std::move(path);
      return true;
    }
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    // readlink cuts a long text silently, so a full buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return false;
    path = LinkTargetPath(path, std::string_view(text, static_cast<std::size_t>(length)));
  }
  return false;
}

std::string FileNameWhereLinksLead(std::string_view path) {
  const std::string given = LocalPathFor(path);
  std::string target;
  const std::string& led = FollowLinks(given, &target) ? target : given;
  return std::string(FileNameOf<char>(led, PathStyle::kPosix));
}

}  // namespace zelvor
