// Files, as Zelvor uses them. Paths are as given to the program or fixed in
// it: UTF-8 on Windows, turned into UTF-16 for each file call; on Linux the
// bytes given, a path on drive C found through LocalPathFor (drive_c_path.h).
#ifndef ZELVOR_PLATFORM_FILES_H_
#define ZELVOR_PLATFORM_FILES_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zelvor {

// True when |path| names an existing entry that is not a directory; a link
// counts as its target.
bool IsExistingFile(std::string_view path);

// Reads the whole file at |path|, opened read-only and, where the system
// allows it, with no other program given access while it is open. Returns
// false when it cannot be opened, leaving |bytes| untouched. A read that
// delivers fewer bytes than the file's size gives the bytes delivered.
bool ReadFileUnshared(std::string_view path, std::string* bytes);

// Opens an existing file for reading and writing, translating no byte (the
// stream mode "rb+"). Returns nullptr when it cannot.
std::FILE* OpenForUpdate(std::string_view path);

// The length of an open file, taken with a 64-bit call; -1 on failure.
int64_t FileLength(std::FILE* file);

// Sets the length of an open file. Returns false on failure.
bool SetFileLength(std::FILE* file, int64_t length);

enum class WriteResult { kWritten, kFailed };

// Creates the file at |path|, or cuts it to length 0, writes |bytes| and
// closes it. On failure a regular file that was opened is removed, so no
// part of it is left; anything else (a device, a pipe) is never removed.
WriteResult WriteWholeFile(std::string_view path, std::string_view bytes);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILES_H_
