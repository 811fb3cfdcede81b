// A file written a piece at a time while its text is still being made, and
// put in place whole at the end: the large declaration, whose lines go to
// disk as they are composed instead of being held in memory until the save.
// It keeps every promise of WriteWholeFile (files.h): the pieces go into the
// temporary file that the save would write, and Commit flushes it and
// renames it over the target, or leaves the target as it was. The bodies
// lie beside WriteWholeFile's, in files_posix.cpp and files_windows.cpp.
#ifndef ZELVOR_PLATFORM_SPOOL_FILE_H_
#define ZELVOR_PLATFORM_SPOOL_FILE_H_

#include <memory>
#include <string_view>

#include "platform/files.h"

namespace zelvor {

class SpoolFile {
 public:
  // A spool for a file that will be saved at |path|, or under another name
  // in the same folder (a name taken from the clock a little later). None
  // where WriteWholeFile would not write a temporary file for |path| (it
  // names a device, a pipe or a folder, or its folder takes no new file).
  static std::unique_ptr<SpoolFile> Create(std::string_view path);

  // Removes the temporary file, unless Commit put it in place.
  virtual ~SpoolFile() = default;

  // Appends |bytes| to the temporary file. A failure is kept, and makes
  // Commit fail.
  virtual void Write(std::string_view bytes) = 0;

  // Makes the bytes written so far, followed by |rest|, the whole content
  // of the file at |path|, as WriteWholeFile(path, all of them) would; on
  // failure the file at |path| stays as it was. Called once at most.
  virtual WriteResult Commit(std::string_view path, std::string_view rest) = 0;
};

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SPOOL_FILE_H_
