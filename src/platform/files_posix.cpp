#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/drive_c_path.h"
#include "platform/file_save.h"
#include "platform/kept_attributes.h"
#include "platform/removal_on_stop_posix.h"
#include "platform/save_paths.h"

namespace zelvor {
namespace {

// Writes all of |bytes|, going on after a short write. False on an error.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// True when |a| and |b| describe the very same file: device and inode.
bool IsSameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where |path| leads through symbolic links: |path| itself when it is no
// link (or names nothing). False for a loop of links.
bool FollowLinks(std::string path, std::string* target) {
  constexpr int kMostLinks = 40;  // as many as the kernel follows
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = std::move(path);
      return true;
    }
    char text[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return false;
    path = LinkTargetPath(path, std::string_view(text, static_cast<std::size_t>(length)));
  }
  return false;
}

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

// The number of the process's own open descriptor that |path| leads to
// through its links (/dev/stdout, /dev/fd/N, /proc/self/fd/N, /proc/<its
// id>/fd/N, /proc/thread-self/fd/N, /proc/<its id>/task/<thread>/fd/N), or
// -1: known by the folder a step of the links reaches being one of the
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

enum class SaveWay { kTemporaryFile, kInPlace, kRefused };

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

// Opens |folder| (the current one when empty) for the calls made relative
// to it; -1 on failure. A folder its user may write and enter but not list
// still takes a file, though it cannot be flushed.
int OpenFolder(const std::string& folder) {
  const char* name = folder.empty() ? "." : folder.c_str();
  const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The permission bits of a new file: 0666 less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

struct FileSave::Body {
  ~Body() {
    Discard();
    if (folder >= 0) ::close(folder);
  }

  // Opens the folder of |file| and a new temporary file in it, named after
  // |file|, which a signal to stop removes (removal_on_stop_posix.h); names
  // left by killed runs are passed over. Refused when either cannot be made.
  void CreateTemporaryBeside(const std::string& file) {
    target = FileNameOf<char>(file, PathStyle::kPosix);
    folder = target.empty() ? -1 : OpenFolder(std::string(FolderOf<char>(file, PathStyle::kPosix)));
    if (folder < 0) return;
    static unsigned next_attempt = 0;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
      temporary = TemporaryPathBeside<char>(target, PathStyle::kPosix,
                                            static_cast<unsigned long>(::getpid()), next_attempt++);
      // Its owner's alone until it takes its final mode at Finish.
      fd = CreateRemovedOnStop(folder, temporary);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) way = SaveWay::kTemporaryFile;
  }

  // Writes in place through a copy of the process's own descriptor
  // |descriptor|, sharing its offset and its appending, as cat would; never
  // truncated or renamed. Refused when it is open for no writing (a closed
  // standard stream's stand-in among them), or to a folder or a block device.
  void WriteThrough(int descriptor) {
    struct stat opened;
    const int access = ::fcntl(descriptor, F_GETFL);
    if (access == -1 || (access & O_ACCMODE) == O_RDONLY || (access & O_PATH) ||
        ::fstat(descriptor, &opened) != 0 || S_ISDIR(opened.st_mode) ||
        S_ISBLK(opened.st_mode)) {
      return;
    }
    fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) way = SaveWay::kInPlace;
  }

  // Gives the temporary file what |old|, the file it replaces (open as
  // |old_file|, for reading or with O_PATH), carries, as far as its user may
  // set it: its owner and group (kept_attributes.h), its extended
  // attributes and access ACL, then its mode, which also sets the ACL's
  // mask. A file that cannot keep the old group, or the old ACL, loses the
  // group's bits and the set-group-id bit, which would otherwise go to the
  // user's own group or widen the ACL's entries; and whoever that group or
  // ACL shut out now falls among the others, so the others keep only what
  // the group and every named entry of the ACL also gave. A file that cannot
  // keep the old owner is its user's: it loses the set-user-id bit, which
  // would run it as that user, as cp -p drops it; and the old owner, who
  // now falls among the group, a named entry or the others, keeps no more
  // than the owner's bits gave, so the group's and the others' bits are cut
  // to those. Then flushes it to disk. False on failure.
  bool SealReplacing(int old_file, const struct stat& old) {
    sealed = true;
    mode_t mode = old.st_mode & 07777;
    bool owner_kept, group_kept, acl_kept;
    unsigned acl_share;
    if (!written || !GiveOwner(fd, old, &owner_kept, &group_kept) ||
        !CopyExtendedAttributes(old_file, fd, &acl_kept, &acl_share)) {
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
    return Flush(mode);
  }

  // Gives the temporary file what its folder gives a new file: its default
  // ACL where it has one, else 0666 less the umask. Then flushes it to disk.
  // False on failure.
  bool SealNew() {
    sealed = true;
    unsigned mode = NewFileMode();
    return written && GiveFolderDefaultAcl(folder, fd, &mode) && Flush(mode);
  }

  bool Flush(mode_t mode) { return ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0; }

  // After a rename that put the temporary file in place: closes it and
  // flushes the folder, so the new name lasts. Neither can take the rename
  // back, so neither can fail the save.
  SaveResult Placed() {
    ReleaseOnStop(folder, temporary);
    ::close(std::exchange(fd, -1));
    ::fsync(folder);
    return SaveResult::kSaved;
  }

  // Removes the temporary file, if it is still there; the save is over.
  SaveResult Discard() {
    if (fd >= 0) {
      ::close(std::exchange(fd, -1));
      if (way == SaveWay::kTemporaryFile) {
        ::unlinkat(folder, temporary.c_str(), 0);
        ReleaseOnStop(folder, temporary);
      }
    }
    way = SaveWay::kRefused;
    return SaveResult::kFailed;
  }

  SaveWay way = SaveWay::kRefused;
  int fd = -1;            // the temporary file, or the device or pipe written in place
  int folder = -1;        // the folder of the temporary file
  std::string temporary;  // the temporary file's name in |folder|
  std::string target;     // the name of the file it replaces in |folder|
  bool written = true;    // every write so far succeeded
  bool sealed = false;    // Seal was called
};

FileSave FileSave::Replacing(std::string_view path) {
  auto body = std::make_unique<Body>();
  const std::string local = LocalPathFor(path);
  if (const int own = OwnDescriptorNamedBy(local); own >= 0) {
    body->WriteThrough(own);
    return FileSave(std::move(body));
  }
  std::string file;
  switch (DecideSaveWay(local, &file)) {
    case SaveWay::kTemporaryFile:
      body->CreateTemporaryBeside(file);
      break;
    case SaveWay::kInPlace:
      // Opened through the path itself, so that /dev/stdout opens the pipe
      // the process writes to; and asked again what it is, since the path
      // may lead elsewhere by now: a regular file is never written in place.
      if (const int fd = ::open(local.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); fd >= 0) {
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode) &&
            !S_ISBLK(opened.st_mode)) {
          body->fd = fd;
          body->way = SaveWay::kInPlace;
        } else {
          ::close(fd);
        }
      }
      break;
    case SaveWay::kRefused:
      break;
  }
  return FileSave(std::move(body));
}

FileSave FileSave::NewBeside(std::string_view path) {
  auto body = std::make_unique<Body>();
  body->CreateTemporaryBeside(LocalPathFor(path));
  return FileSave(std::move(body));
}

void FileSave::Write(std::string_view bytes) {
  if (body_->fd >= 0 && !body_->sealed) {
    body_->written = body_->written && WriteAll(body_->fd, bytes);
  }
}

SaveResult FileSave::Finish() {
  Body& body = *body_;
  if (body.way == SaveWay::kInPlace) {
    const bool written = ::close(std::exchange(body.fd, -1)) == 0 && body.written;
    body.way = SaveWay::kRefused;
    return written ? SaveResult::kSaved : SaveResult::kFailed;
  }
  if (body.way != SaveWay::kTemporaryFile || body.sealed) return body.Discard();
  // The file replaced as it is now: a regular file its user may write,
  // opened only to read what it carries (a link is not followed).
  const int old_file =
      ::openat(body.folder, body.target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  bool ready;
  if (old_file >= 0) {
    struct stat old;
    ready = ::fstat(old_file, &old) == 0 && S_ISREG(old.st_mode) &&
            ::faccessat(body.folder, body.target.c_str(), W_OK, AT_EACCESS) == 0 &&
            body.SealReplacing(old_file, old);
    ::close(old_file);
  } else {
    ready = errno == ENOENT && body.SealNew();
  }
  if (!ready ||
      ::renameat(body.folder, body.temporary.c_str(), body.folder, body.target.c_str()) != 0) {
    return body.Discard();
  }
  return body.Placed();
}

SaveResult FileSave::FinishAs(std::string_view file_name) {
  Body& body = *body_;
  if (body.way != SaveWay::kTemporaryFile) return body.Discard();
  if (!body.sealed && !body.SealNew()) return body.Discard();
  const std::string name(file_name);
  if (::renameat2(body.folder, body.temporary.c_str(), body.folder, name.c_str(),
                  RENAME_NOREPLACE) == 0) {
    return body.Placed();
  }
  // A file system that cannot rename without replacing: a second link is
  // made under the new name, which fails as well when the name is taken.
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    if (::linkat(body.folder, body.temporary.c_str(), body.folder, name.c_str(), 0) == 0) {
      ::unlinkat(body.folder, body.temporary.c_str(), 0);
      return body.Placed();
    }
  }
  return errno == EEXIST ? SaveResult::kNameTaken : body.Discard();
}

bool IsExistingFile(std::string_view path) {
  struct stat info;
  return ::stat(LocalPathFor(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool ReadFileUnshared(std::string_view path, std::string* bytes) {
  // POSIX has no unshared open; a plain read-only open serves.
  const int fd = ::open(LocalPathFor(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // As many bytes as the size taken at opening, fewer if fewer come.
  std::string read(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < read.size()) {
    const ssize_t got = ::read(fd, read.data() + filled, read.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {  // an error, not the end of the file
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

FileStart ReadStartOfRegularFile(std::string_view path, std::size_t count, std::string* bytes,
                                 int64_t* length) {
  const std::string local = LocalPathFor(path);
  struct stat info;
  // Non-blocking, so that a named pipe with no writer is not waited for.
  const int fd = ::open(local.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (::stat(local.c_str(), &info) == 0) {
      return S_ISREG(info.st_mode) && info.st_size > 0 ? FileStart::kUnreadable : FileStart::kNone;
    }
    // Nothing there, or a path that can name nothing (too long, a loop of
    // links); any other failure (an I/O error, a folder on the way that may
    // not be searched) cannot tell what is there.
    const bool nothing =
        errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP;
    return nothing ? FileStart::kNone : FileStart::kUnreadable;
  }
  std::string start(count, '\0');
  ssize_t got = -1;
  const bool known = ::fstat(fd, &info) == 0;
  const bool regular = known && S_ISREG(info.st_mode);
  if (regular) {
    do got = ::pread(fd, start.data(), start.size(), 0);
    while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  if (!known) return FileStart::kUnreadable;  // what it is cannot be told
  if (!regular) return FileStart::kNone;
  if (got < 0) return FileStart::kUnreadable;
  start.resize(static_cast<std::size_t>(got));
  *bytes = std::move(start);
  *length = info.st_size;
  return FileStart::kRead;
}

bool NamesOwnDescriptor(std::string_view path) {
  return OwnDescriptorNamedBy(LocalPathFor(path)) >= 0;
}

bool NameTheSameFile(std::string_view a, std::string_view b) {
  struct stat first, second;
  return ::stat(LocalPathFor(a).c_str(), &first) == 0 &&
         ::stat(LocalPathFor(b).c_str(), &second) == 0 && IsSameInode(first, second);
}

OpenFile OpenForUpdate(std::string_view path) {
  return OpenFile(std::fopen(LocalPathFor(path).c_str(), "rb+"));
}

FileStamp StampOf(std::FILE* file) {
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0) return {};
  return {info.st_size, int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

bool ReadBytesAt(std::FILE* file, int64_t offset, std::size_t count, std::string* bytes) {
  const int fd = ::fileno(file);
  std::string read(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::pread(fd, read.data() + filled, count - filled,
                                static_cast<off_t>(offset + static_cast<int64_t>(filled)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // the end of the file
    filled += static_cast<std::size_t>(got);
  }
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

bool WriteBytesAt(std::FILE* file, int64_t offset, std::string_view bytes) {
  const int fd = ::fileno(file);
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

// Both times to now: the one form a user who may write the file, without
// owning it, may ask for.
bool MarkModifiedNow(std::FILE* file) { return ::futimens(::fileno(file), nullptr) == 0; }

bool IsSameFile(std::string_view path, std::FILE* file) {
  struct stat named, open;
  return ::stat(LocalPathFor(path).c_str(), &named) == 0 && ::fstat(::fileno(file), &open) == 0 &&
         IsSameInode(named, open);
}

FileSave::FileSave(std::unique_ptr<Body> body) : body_(std::move(body)) {}
FileSave::FileSave(FileSave&&) noexcept = default;
FileSave& FileSave::operator=(FileSave&&) noexcept = default;
FileSave::~FileSave() = default;

bool FileSave::WritesInPlace() const { return body_->way == SaveWay::kInPlace; }

bool FileSave::WouldReplace(std::FILE* file) const {
  struct stat replaced, open;
  return body_->way == SaveWay::kTemporaryFile &&
         ::fstatat(body_->folder, body_->target.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(::fileno(file), &open) == 0 && IsSameInode(replaced, open);
}

}  // namespace zelvor
