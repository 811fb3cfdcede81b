#include "platform/link_target.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drive_c_path.h"
#include "platform/save/save_paths.h"

namespace zelvor {

std::string FileNameWhereLinksLead(std::string_view path) {
  const std::string given = LocalPathFor(path);
  std::string at = given;
  constexpr int kMostLinks = 40;  // as many as the kernel follows
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    struct stat info;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return std::string(FileNameOf<char>(at, PathStyle::kPosix));
    }
    char text[PATH_MAX];
    const ssize_t length = ::readlink(at.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) break;
    at = LinkTargetPath(at, std::string_view(text, static_cast<std::size_t>(length)));
  }
  return std::string(FileNameOf<char>(given, PathStyle::kPosix));
}

}  // namespace zelvor
