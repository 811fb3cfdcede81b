// Reading files whole, and reading the start of one: the report and the
// host's text files are read whole; argument 2's first bytes tell a
// declaration from a report. Paths are as given to the program: UTF-8 on
// Windows, turned into UTF-16 for each file call; on Linux the bytes given,
// a path on drive C found through LocalPathFor (drive_c_path.h).
#ifndef ZELVOR_PLATFORM_FILE_READS_H_
#define ZELVOR_PLATFORM_FILE_READS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvor {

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

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILE_READS_H_
