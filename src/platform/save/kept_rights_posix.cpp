#include "platform/save/kept_rights_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save/acl_inheritance.h"

namespace zelvor {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

// An attribute the system will not let this user read or set, or one this
// file system or namespace cannot hold.
bool IsRefusal(int error) {
  return error == EPERM || error == EACCES || error == ENOTSUP || error == EINVAL;
}

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A list or get call on |fd|, through /proc for a descriptor opened with
// O_PATH, which the f* calls do not take.
ssize_t List(int fd, char* names, std::size_t size) {
  const ssize_t got = ::flistxattr(fd, names, size);
  if (got >= 0 || errno != EBADF) return got;
  return ::listxattr(ProcPathOf(fd).c_str(), names, size);
}

ssize_t Get(int fd, const char* name, char* value, std::size_t size) {
  const ssize_t got = ::fgetxattr(fd, name, value, size);
  if (got >= 0 || errno != EBADF) return got;
  return ::getxattr(ProcPathOf(fd).c_str(), name, value, size);
}

// Reads what |call| gives into |bytes|, asking its size first; again when it
// grew in between. False with errno set on failure.
template <typename Call>
bool ReadSized(Call call, std::string* bytes) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    bytes->resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = call(bytes->data(), bytes->size());
    if (got >= 0) {
      bytes->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Reads the small file at |path| whole into |text|: empty when there is no
// such file (no /proc). False on a read error, which iostreams would throw.
bool ReadSmallFile(const char* path, std::string* text) {
  text->clear();
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text->append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return got == 0;
}

// The words of |text|, between blanks, tabs and line ends.
std::vector<std::string_view> WordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t\n", at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Sets |unmapped| to whether |id| is what this process's user namespace
// shows for an id it does not map: its overflow id, in a namespace that maps
// less than all. False when what the namespace maps cannot be read.
bool IsUnmappedId(unsigned id, const char* map_path, const char* overflow_path, bool* unmapped) {
  *unmapped = false;
  std::string map_text, overflow_text;
  if (!ReadSmallFile(map_path, &map_text) || !ReadSmallFile(overflow_path, &overflow_text)) {
    return false;
  }
  const std::vector<std::string_view> map = WordsOf(map_text);
  const bool identity = map.size() == 3 && map[0] == "0" && map[1] == "0" && map[2] == "4294967295";
  if (identity || map.empty()) return true;  // the whole map, or none to read
  const std::vector<std::string_view> overflow = WordsOf(overflow_text);
  unsigned overflow_id = 65534;
  if (!overflow.empty()) {
    std::from_chars(overflow[0].data(), overflow[0].data() + overflow[0].size(), overflow_id);
  }
  *unmapped = id == overflow_id;
  return true;
}

// Gives the file open as |to| the owner and group of |old| where the system
// allows it: only root may give a file away, and a user may give it only to
// a group of their own; in a user namespace an owner or group it does not
// map cannot be given (EINVAL), nor one it shows as its overflow id (65534),
// which would go to another user of the namespace. |owner_kept| and
// |group_kept| say whether the owner and the group went with it. False on
// any other failure, and when what the namespace maps cannot be read.
bool GiveOwner(int to, const struct stat& old, bool* owner_kept, bool* group_kept) {
  bool uid_unmapped, gid_unmapped;
  if (!IsUnmappedId(old.st_uid, "/proc/self/uid_map", "/proc/sys/kernel/overflowuid",
                    &uid_unmapped) ||
      !IsUnmappedId(old.st_gid, "/proc/self/gid_map", "/proc/sys/kernel/overflowgid",
                    &gid_unmapped)) {
    return false;
  }
  const uid_t uid = uid_unmapped ? static_cast<uid_t>(-1) : old.st_uid;
  const gid_t gid = gid_unmapped ? static_cast<gid_t>(-1) : old.st_gid;
  *owner_kept = uid != static_cast<uid_t>(-1);
  *group_kept = gid != static_cast<gid_t>(-1);
  const auto refused = [] { return errno == EPERM || errno == EINVAL; };
  if (::fchown(to, uid, gid) == 0) return true;
  if (!refused()) return false;
  // Each alone, then: a user keeps the owner that is their own though the
  // group is not theirs to give, and the group though the owner is not.
  if (*owner_kept && ::fchown(to, uid, static_cast<gid_t>(-1)) != 0) {
    if (!refused()) return false;
    *owner_kept = false;
  }
  if (*group_kept && ::fchown(to, static_cast<uid_t>(-1), gid) != 0) {
    if (!refused()) return false;
    *group_kept = false;
  }
  return true;
}

// Copies every extended attribute of the file open as |from| (for reading,
// or with O_PATH: read through /proc) to |to|, the access ACL
// ("system.posix_acl_access") among them, as far as its user may read and
// set them; |to| loses an access ACL that |from| lacks. |acl_kept| is false
// when the access ACL may not have come whole (a refusal to read or set it,
// EINVAL from a user namespace that does not map its ids among them).
// |acl_share| is what the owning group's and every named entry of |from|'s
// access ACL all give (SharedBySpecificEntries): 7 when it has none, 0 when
// it cannot be read. False on any other failure.
bool CopyExtendedAttributes(int from, int to, bool* acl_kept, unsigned* acl_share) {
  *acl_kept = true;
  *acl_share = 07;
  std::string names;
  if (!ReadSized([from](char* b, std::size_t s) { return List(from, b, s); }, &names)) {
    if (errno == ENOTSUP) return true;  // a file system without them: no ACL either
    if (!IsRefusal(errno) && errno != ENOENT) return false;
    // They cannot be read (no /proc to read a file opened with O_PATH).
    names.clear();
    *acl_kept = false;
    *acl_share = 0;
  }
  bool had_acl = false;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    const bool acl = name == kAccessAcl;
    std::string value;
    if (!ReadSized([from, &name](char* b, std::size_t s) { return Get(from, name.c_str(), b, s); },
                   &value)) {
      if (errno == ENODATA) continue;  // removed since it was listed
      if (!IsRefusal(errno)) return false;
      *acl_kept = *acl_kept && !acl;
      if (acl) *acl_share = 0;
      continue;
    }
    had_acl = had_acl || acl;
    if (acl) *acl_share = SharedBySpecificEntries(value).value_or(0);
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
      if (!IsRefusal(errno)) return false;
      *acl_kept = *acl_kept && !acl;
    }
  }
  // The temporary file took the folder's default ACL when it was made.
  if (!had_acl && *acl_kept && ::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA) {
    if (!IsRefusal(errno)) return false;
    *acl_kept = errno == ENOTSUP;
  }
  return true;
}

// Gives the new file open as |to| the access ACL that the default ACL of
// |folder| gives a new file, and sets |mode| to the permission bits that go
// with it; where the folder has no default ACL, |mode| is left as it is
// (0666 less the umask). False on a failure to read or set the ACL that no
// narrower mode can stand for.
bool GiveFolderDefaultAcl(int folder, int to, unsigned* mode) {
  std::string default_acl;
  if (!ReadSized([folder](char* b, std::size_t s) { return Get(folder, kDefaultAcl, b, s); },
                 &default_acl)) {
    if (errno == ENODATA || errno == ENOTSUP) return true;
    if (!IsRefusal(errno) && errno != ENOENT) return false;
    *mode &= 0600;  // what the folder gives cannot be read: the owner's alone
    return true;
  }
  const auto inherited = AclForNewFile(default_acl, 0666);
  if (!inherited) {
    *mode &= 0600;
    return true;
  }
  *mode = inherited->mode;
  if (!inherited->access_acl.empty() && ::fsetxattr(to, kAccessAcl, inherited->access_acl.data(),
                                                    inherited->access_acl.size(), 0) != 0) {
    if (!IsRefusal(errno)) return false;
    *mode &= ~static_cast<unsigned>(S_IRWXG);  // the named entries' mask goes
  }
  return true;
}

// Gives |to| what |old|, open as |old_file|, carries (GiveRightsOfReplaced).
bool KeepRights(int old_file, const struct stat& old, int to) {
  mode_t mode = old.st_mode & 07777;
  bool owner_kept, group_kept, acl_kept;
  unsigned acl_share;
  if (!GiveOwner(to, old, &owner_kept, &group_kept) ||
      !CopyExtendedAttributes(old_file, to, &acl_kept, &acl_share)) {
    return false;
  }
  if (!group_kept || !acl_kept) {
    const mode_t shared = (old.st_mode >> 3) & acl_share & 07;  // the group bits: its mask
    mode &= ~(S_ISGID | S_IRWXG) & (~S_IRWXO | shared);
  }
  if (!owner_kept) {
    const mode_t owners = (old.st_mode >> 6) & 07;  // what the old owner had
    mode &= ~(S_ISUID | S_IRWXG | S_IRWXO) | (owners << 3) | owners;
  }
  return ::fchmod(to, mode) == 0;
}

}  // namespace

bool GiveRightsOfReplaced(int folder, const std::string& name, int to) {
  // Opened only to read what it carries.
  const int old_file = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (old_file < 0) return errno == ENOENT && GiveNewFileRights(folder, to);
  struct stat old;
  const bool kept = ::fstat(old_file, &old) == 0 && S_ISREG(old.st_mode) &&
                    ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 &&
                    KeepRights(old_file, old, to);
  ::close(old_file);
  return kept;
}

bool GiveNewFileRights(int folder, int to) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  unsigned mode = 0666 & ~mask;
  return GiveFolderDefaultAcl(folder, to, &mode) && ::fchmod(to, mode) == 0;
}

}  // namespace zelvor
