// Which file a path names: whether it names one at all, and whether two
// names, or a name and an open stream, are the very same file, whatever the
// spellings, ".." or links that lead there. Paths as in file_reads.h.
#ifndef ZELVOR_PLATFORM_FILE_IDENTITY_H_
#define ZELVOR_PLATFORM_FILE_IDENTITY_H_

#include <cstdio>
#include <string_view>

namespace zelvor {

// True when |path| names an existing entry that is not a directory; a link
// counts as its target.
bool IsExistingFile(std::string_view path);

// True when |a| and |b| name the very same existing file, whatever the
// spellings, ".." or links that lead there (as IsSameFile).
bool NameTheSameFile(std::string_view a, std::string_view b);

// True when |path| names the very file that |file| has open, whatever the
// spelling, ".." or link that leads there: the same device and inode on
// Linux, the same volume serial number and file index on Windows. False
// when |path| names nothing.
bool IsSameFile(std::string_view path, std::FILE* file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILE_IDENTITY_H_
