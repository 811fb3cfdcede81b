// The report's update in place: a stream open for reading and writing, read
// and written at offsets, and the stamp that shows whether another program
// changed the file meanwhile. Paths as in file_reads.h.
#ifndef ZELVOR_PLATFORM_FILE_UPDATE_H_
#define ZELVOR_PLATFORM_FILE_UPDATE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace zelvor {

// Closes the stream it owns; what the close reports is lost.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open stream, closed when its owner goes. CloseFile closes it and says
// whether that succeeded.
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Closes |file|: true when the bytes it still buffered were written and the
// file was closed.
inline bool CloseFile(OpenFile file) { return file && std::fclose(file.release()) == 0; }

// Opens an existing file for reading and writing, translating no byte (the
// stream mode "rb+"). Returns no stream when it cannot.
OpenFile OpenForUpdate(std::string_view path);

// What shows that a file was changed: its length and its last modification
// time, in the system's own unit (nanoseconds on Linux, 100 nanoseconds on
// Windows). A change that keeps both (the same length, written within one
// tick of the file system's clock or with the old time set back) does not
// show.
struct FileStamp {
  int64_t length = -1;  // -1: unknown
  int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file |file| has open, its length taken with a 64-bit
// call; length -1 on failure.
FileStamp StampOf(std::FILE* file);

// Reads up to |count| bytes at |offset| of the file |file| has open into
// |bytes|, fewer where the file ends sooner, in positioned reads that leave
// the stream's position alone. False on a read error.
bool ReadBytesAt(std::FILE* file, int64_t offset, std::size_t count, std::string* bytes);

// Writes |bytes| at |offset| of the file |file| has open, in one
// positioned write of those bytes alone: nothing before or after them is
// written, the file's length is not set, and the stream's position is not
// used. False when the write fails or is cut short.
bool WriteBytesAt(std::FILE* file, int64_t offset, std::string_view bytes);

// Sets the last modification time of the file |file| has open to now, as a
// write would. False on failure.
bool MarkModifiedNow(std::FILE* file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILE_UPDATE_H_
