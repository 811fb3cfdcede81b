/*
 * Reads, writes and stamps an already open file through the descriptor under its stream. Bytes
 * still in the stream's buffer are neither seen nor flushed here, and its position stays put.
 */
#include "platform/file_update.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/drive_c_path.h"

namespace zelvor {

OpenFile OpenForUpdate(std::string_view path) {
  return OpenFile(std::fopen(LocalPathFor(path).c_str(), "rb+"));
}

FileStamp StampOf(std::FILE* file) {
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0) return {};
  // Widened before the multiplication, so a 32-bit time_t cannot overflow: 5 s and 7 ns give
  // 5000000007.
  return {info.st_size, int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

bool ReadBytesAt(std::FILE* file, int64_t offset, std::size_t count, std::string* bytes) {
  const int fd = ::fileno(file);
  std::string read(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    // A short read resumes where it stopped: 4 of 10 bytes got at offset 100 leave 6 to ask for at
    // 104.
    const ssize_t got = ::pread(fd, read.data() + filled, count - filled,
                                static_cast<off_t>(offset + static_cast<int64_t>(filled)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // the end of the file
    filled += static_cast<std::size_t>(got);
  }
  // An offset at or past the end leaves an empty string and still succeeds.
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

bool WriteBytesAt(std::FILE* file, int64_t offset, std::string_view bytes) {
  const int fd = ::fileno(file);
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure, since retrying without progress could loop forever; bytes already
    // written stay in the file.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

// Both times to now: the one form a user who may write the file, without
// owning it, may ask for.
bool MarkModifiedNow(std::FILE* file) { return ::futimens(::fileno(file), nullptr) == 0; }

}  // namespace zelvor
