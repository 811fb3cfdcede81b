#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/drive_c_path.h"
#include "platform/save_paths.h"
#include "platform/spool_file.h"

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

// Writes |bytes| into the device or pipe at |path| where it is; never
// creates, truncates or removes anything.
WriteResult WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return WriteResult::kFailed;
  bool written = WriteAll(fd, bytes);
  written = ::close(fd) == 0 && written;
  return written ? WriteResult::kWritten : WriteResult::kFailed;
}

// Flushes the folder that holds a renamed file, so the new name lasts.
void FlushFolder(std::string_view folder) {
  const std::string name = folder.empty() ? "." : std::string(folder);
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new temporary file beside |target|, open for writing; -1 when none can
// be made. Names left by killed runs are passed over.
int CreateTemporaryBeside(const std::string& target, std::string* temporary) {
  static unsigned next_attempt = 0;
  for (int tries = 0; tries < 100; ++tries) {
    *temporary = TemporaryPathBeside<char>(target, kPosixSeparators,
                                           static_cast<unsigned long>(::getpid()), next_attempt++);
    const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Puts the temporary file |temporary|, open as |fd|, in place of |target|:
// takes the owner (where the system allows) and the permission bits of
// |old|, the file replaced (null when there is none), flushes, closes and
// renames it over |target|, then flushes the folder. |written| is false when
// a write into it failed. On failure the temporary file is removed.
WriteResult PutInPlace(int fd, const std::string& temporary, const std::string& target,
                       const struct stat* old, bool written) {
  if (old) {
    // Only root may give a file away; for anyone else the new file stays theirs.
    written = written && (::fchown(fd, old->st_uid, old->st_gid) == 0 || errno == EPERM);
    written = written && ::fchmod(fd, old->st_mode & 07777) == 0;
  }
  written = written && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  written = written && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());
    return WriteResult::kFailed;
  }
  // The rename cannot be taken back: a folder that cannot be flushed still
  // holds the new file.
  FlushFolder(FolderOf<char>(target, kPosixSeparators));
  return WriteResult::kWritten;
}

// Writes |bytes| into a temporary file beside |target| and puts it in place
// (PutInPlace).
WriteResult ReplaceWhole(const std::string& target, const struct stat* old,
                         std::string_view bytes) {
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, &temporary);
  if (fd < 0) return WriteResult::kFailed;
  return PutInPlace(fd, temporary, target, old, WriteAll(fd, bytes));
}

// What a save finds at |path|; |target| is where its links lead, |info|
// what is there (when something is).
SaveTarget FindSaveTarget(std::string_view path, std::string* target, struct stat* info) {
  if (!FollowLinks(LocalPathFor(path), target)) return SaveTarget::kRefused;
  if (::stat(target->c_str(), info) != 0) {
    return errno == ENOENT ? SaveTarget::kNothing : SaveTarget::kRefused;
  }
  if (S_ISDIR(info->st_mode)) return SaveTarget::kRefused;
  if (!S_ISREG(info->st_mode)) return SaveTarget::kOther;
  // A file that may not be written stays as it is, as it would for a write in place.
  if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return SaveTarget::kRefused;
  return SaveTarget::kRegularFile;
}

// Reads the whole file at |path| (a local path) into |bytes|.
bool ReadLocalFile(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
  return ::close(fd) == 0 && got == 0;
}

class PosixSpoolFile final : public SpoolFile {
 public:
  // A spool for |target|, a regular file or nothing; false when no
  // temporary file can be made beside it.
  bool Open(const std::string& target) {
    folder_ = FolderOf<char>(target, kPosixSeparators);
    fd_ = CreateTemporaryBeside(target, &temporary_);
    return fd_ >= 0;
  }

  ~PosixSpoolFile() override { Discard(); }

  void Write(std::string_view bytes) override { written_ = written_ && WriteAll(fd_, bytes); }

  WriteResult Commit(std::string_view path, std::string_view rest) override {
    std::string target;
    struct stat info;
    const SaveTarget found = FindSaveTarget(path, &target, &info);
    if (found == SaveTarget::kRefused) {
      Discard();
      return WriteResult::kFailed;
    }
    if (found != SaveTarget::kOther && FolderOf<char>(target, kPosixSeparators) == folder_) {
      Write(rest);
      return PutInPlace(std::exchange(fd_, -1), temporary_, target,
                        found == SaveTarget::kRegularFile ? &info : nullptr, written_);
    }
    // A device, or a link into another folder (the file system changed
    // while the text was made): the bytes are read back and saved as
    // WriteWholeFile saves them.
    std::string bytes;
    const bool read = written_ && ReadLocalFile(temporary_, &bytes);
    Discard();
    if (!read) return WriteResult::kFailed;
    bytes.append(rest);
    return WriteWholeFile(path, bytes);
  }

 private:
  // Closes and removes the temporary file, if it is still there.
  void Discard() {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    ::unlink(temporary_.c_str());
  }

  int fd_ = -1;
  std::string temporary_;
  std::string folder_;  // the folder of the target it was made for
  bool written_ = true;
};

}  // namespace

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
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

OpenFile OpenForUpdate(std::string_view path) {
  return OpenFile(std::fopen(LocalPathFor(path).c_str(), "rb+"));
}

int64_t FileLength(std::FILE* file) {
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0) return -1;
  return info.st_size;
}

bool SetFileLength(std::FILE* file, int64_t length) {
  return std::fflush(file) == 0 && ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
}

bool IsSameFile(std::string_view path, std::FILE* file) {
  struct stat named, open;
  return ::stat(LocalPathFor(path).c_str(), &named) == 0 && ::fstat(::fileno(file), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

WriteResult WriteWholeFile(std::string_view path, std::string_view bytes) {
  std::string target;
  struct stat info;
  switch (FindSaveTarget(path, &target, &info)) {
    case SaveTarget::kNothing:
      return ReplaceWhole(target, nullptr, bytes);
    case SaveTarget::kRegularFile:
      return ReplaceWhole(target, &info, bytes);
    case SaveTarget::kOther:
      return WriteInPlace(target, bytes);
    case SaveTarget::kRefused:
      break;
  }
  return WriteResult::kFailed;
}

std::unique_ptr<SpoolFile> SpoolFile::Create(std::string_view path) {
  std::string target;
  struct stat info;
  const SaveTarget found = FindSaveTarget(path, &target, &info);
  if (found != SaveTarget::kNothing && found != SaveTarget::kRegularFile) return nullptr;
  auto spool = std::make_unique<PosixSpoolFile>();
  if (!spool->Open(target)) return nullptr;
  return spool;
}

}  // namespace zelvor
