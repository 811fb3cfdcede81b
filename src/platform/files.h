// Files, as Zelvor uses them. Paths are as given to the program or fixed in
// it: UTF-8 on Windows, turned into UTF-16 for each file call; on Linux the
// bytes given, a path on drive C found through LocalPathFor (drive_c_path.h).
#ifndef ZELVOR_PLATFORM_FILES_H_
#define ZELVOR_PLATFORM_FILES_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace zelvor {

// True when |path| names an existing entry that is not a directory; a link
// counts as its target.
bool IsExistingFile(std::string_view path);

// Reads the whole file at |path|, opened read-only and, where the system
// allows it, with no other program given access while it is open. Returns
// false, leaving |bytes| untouched, when it cannot be opened or a read
// fails (an I/O error), so that a file never read whole is not taken for
// its content. A file that ends before the size taken at opening (it shrank
// meanwhile) gives the bytes delivered up to its end.
bool ReadFileUnshared(std::string_view path, std::string* bytes);

// What ReadStartOfRegularFile found at a path (a link counts as its target).
enum class FileStart {
  kRead,        // a regular file, its first bytes read
  kUnreadable,  // a regular file holding bytes that cannot be read (no
                // permission to read it, an I/O error), or what cannot be
                // told (Linux: the path can be neither opened nor stat'ed)
  kNone,        // nothing, a folder, a device or pipe, an empty file that
                // cannot be opened
};

// Reads up to |count| bytes from the start of the file at |path| into
// |bytes| (fewer when the file is shorter), and its length in bytes, taken
// with a 64-bit call when it was opened, into |length|, when it names an
// existing regular file that can be read; both are untouched for anything
// else. Named pipes are never waited for. On Linux a path that can be
// neither opened nor asked what it names for any reason but naming nothing
// (ENOENT, ENOTDIR, and ENAMETOOLONG or ELOOP: a path too long or a loop of
// links can name nothing) is kUnreadable, never kNone: an I/O error, a
// folder on the way that may not be searched.
FileStart ReadStartOfRegularFile(std::string_view path, std::size_t count, std::string* bytes,
                                 int64_t* length);

// True when |path| leads, through its links, to one of the process's own
// open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N,
// /proc/thread-self/fd/N, /proc/<pid>/task/<tid>/fd/N: a number in one of
// the process's descriptor folders, known by device and inode), which a
// save writes through whatever it leads to. Linux only: false on Windows.
bool NamesOwnDescriptor(std::string_view path);

// True when |a| and |b| name the very same existing file, whatever the
// spellings, ".." or links that lead there (as IsSameFile).
bool NameTheSameFile(std::string_view a, std::string_view b);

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

// True when |path| names the very file that |file| has open, whatever the
// spelling, ".." or link that leads there: the same device and inode on
// Linux, the same volume serial number and file index on Windows. False
// when |path| names nothing.
bool IsSameFile(std::string_view path, std::FILE* file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILES_H_
