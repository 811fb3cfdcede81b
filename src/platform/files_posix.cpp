#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drive_c_path.h"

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

std::FILE* OpenForUpdate(std::string_view path) {
  return std::fopen(LocalPathFor(path).c_str(), "rb+");
}

int64_t FileLength(std::FILE* file) {
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0) return -1;
  return info.st_size;
}

bool SetFileLength(std::FILE* file, int64_t length) {
  std::fflush(file);
  return ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
}

WriteResult WriteWholeFile(std::string_view path, std::string_view bytes) {
  const std::string local_path = LocalPathFor(path);
  const int fd = ::open(local_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteResult::kFailed;
  struct stat info;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  bool written = WriteAll(fd, bytes);
  written = ::close(fd) == 0 && written;
  if (written) return WriteResult::kWritten;
  if (regular) ::unlink(local_path.c_str());
  return WriteResult::kFailed;
}

}  // namespace zelvor
