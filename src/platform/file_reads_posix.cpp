#include "platform/file_reads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/drive_c_path.h"

namespace zelvor {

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

}  // namespace zelvor
