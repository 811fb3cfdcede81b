#include "platform/save/report_guard_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/save/removal_on_stop_posix.h"

namespace zelvor {
namespace {

bool IsSpared(const struct stat& info, const SparedFile& spared) {
  return spared.known && info.st_dev == spared.device && info.st_ino == spared.inode;
}

// A file system that cannot exchange two names or rename without
// replacing (or a kernel that has no such call).
bool CannotExchange(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

SparedFile SparedFileOf(std::FILE* file) {
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0) return {};
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool IsSparedFileAt(int folder, const std::string& name, const SparedFile& spared) {
  struct stat info;
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IsSpared(info, spared);
}

bool RenameSparing(int folder, const std::string& from, const std::string& to,
                   const SparedFile& spared) {
  StopLock held;  // no stop signal removes |from| while it holds the file put aside
  const char* const source = from.c_str();
  const char* const target = to.c_str();
  if (!spared.known) return ::renameat(folder, source, folder, target) == 0;
  constexpr int kTries = 8;  // each a file taking or leaving the name meanwhile
  for (int tries = 0; tries < kTries; ++tries) {
    if (::renameat2(folder, source, folder, target, RENAME_EXCHANGE) == 0) {
      // What stood at |to| now stands at |from|: dropped, as a rename
      // drops it, unless it is the file spared or a folder, which a rename
      // would not have replaced.
      struct stat out;
      const bool asked = ::fstatat(folder, source, &out, AT_SYMLINK_NOFOLLOW) == 0;
      if (!asked && errno == ENOENT) return true;  // removed meanwhile
      if (asked && !IsSpared(out, spared) && !S_ISDIR(out.st_mode)) {
        ::unlinkat(folder, source, 0);
        return true;
      }
      // Back: or, were the new file gone from |to| meanwhile, what came
      // out goes back to its name alone.
      if (::renameat2(folder, source, folder, target, RENAME_EXCHANGE) != 0) {
        ::renameat2(folder, source, folder, target, RENAME_NOREPLACE);
      }
      return false;
    }
    if (errno == ENOENT) {  // nothing at |to|: it takes the file only while it stays so
      if (::renameat2(folder, source, folder, target, RENAME_NOREPLACE) == 0) return true;
      if (errno == EEXIST) continue;
    }
    if (!CannotExchange(errno)) return false;
    return !IsSparedFileAt(folder, target, spared) &&
           ::renameat(folder, source, folder, target) == 0;
  }
  return false;
}

}  // namespace zelvor
