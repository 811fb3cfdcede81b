// Saving a file whole or not at all: the declaration, whose text goes to
// disk while it is still being composed.
//
// How a save goes is decided once, when it begins, by what its path names
// at that moment (through every link, never by the path's spelling):
// - A regular file, or nothing: the bytes go into a new temporary file in
//   the folder of that file (save_paths.h), readable by its owner alone;
//   Finish gives it its final permission bits (Linux) or attributes
//   (Windows), flushes it to disk and renames it over the file in one step.
//   On Linux the folder is opened once, and the temporary file is created,
//   renamed and removed relative to it; on Windows the temporary file is
//   renamed through its open handle. A symbolic link stays a link: the file
//   it leads to is the one replaced.
// - Under Wine, an existing regular file: the bytes go into a temporary
//   file as above; Finish then writes them through the file, in place, so
//   it keeps its rights, which no access list carries there
//   (wine_rights_windows.h). A new file is renamed only where nothing is.
// - One of the process's own open descriptors, reached through the links
//   (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, a thread's
//   /proc/thread-self/fd/N or /proc/<pid>/task/<tid>/fd/N; Linux): written
//   through that descriptor, at its offset or appending, as cat would,
//   whatever it has open (a file, a pipe, a terminal); never truncated or
//   renamed. One open to a folder or a block device, or for reading only, is
//   refused.
// - An existing character device or pipe (/dev/null, a named pipe, NUL):
//   opened for writing when the save begins, and written in place; never
//   created, truncated or removed.
//   For both, the caller holds the text and writes it at the end.
// - Anything else (a folder, a block device, a path that leads nowhere, a
//   folder that takes no new file) is refused: writes are dropped and Finish
//   fails.
// On failure the temporary file is removed and the file at the path keeps
// its bytes and modification time. A run killed midway leaves the old file
// or the whole new one, and at most a temporary file beside it; a run asked
// to stop (SIGINT, SIGTERM, SIGHUP; Windows: Ctrl+C, Ctrl+Break, the console
// closed) removes its temporary file first, then ends as it was asked.
// Under Wine a file written through is the exception: a failure once its
// old bytes are being overwritten (an I/O error, a kill) leaves it damaged;
// a full disk fails before that, and a request to stop waits.
//
// The sequence lies in file_save_posix.cpp and file_save_windows.cpp; each
// rule it applies has a file of its own in this folder: what the path names
// (save_target_*), the temporary file (temporary_file_*, save_paths.h,
// removal_on_stop_*), the rights the new file takes (kept_rights_*), the
// process's own descriptors (own_descriptor.h) and the report never
// replaced (report_guard_*).
#ifndef ZELVOR_PLATFORM_SAVE_FILE_SAVE_H_
#define ZELVOR_PLATFORM_SAVE_FILE_SAVE_H_

#include <cstdio>
#include <memory>
#include <string_view>

namespace zelvor {

enum class SaveResult {
  kSaved,
  kNameTaken,  // FinishAs only: a file of that name exists; the save may try another
  kFailed,     // nothing changed, and the save is over
};

class FileSave {
 public:
  // A save that replaces the file at |path|, or makes it. A replaced file
  // keeps, as they are at Finish, what its user may set of what it carries:
  // on Linux its owner and group where the system allows (never an id that
  // a user namespace shows as its overflow id), its extended attributes and
  // access ACL, and its permission bits, all of 07777, less the group's and
  // the set-group-id bit when the group or the ACL cannot be kept, and then
  // less the others' bits that the group or a named entry of the ACL lacked
  // (whom they shut out would count among the others); on
  // Windows its hidden, system, archive and not-indexed attributes and its
  // access list; under Wine, written through, all it carries. A new
  // file, here or at FinishAs, gets what its folder gives any new file: its
  // default ACL (Linux), else 0666 less the umask. A file that may not be
  // written (read-only) is not replaced.
  static FileSave Replacing(std::string_view path);

  // A save that makes a new file in the folder of |path|, under a name given
  // at FinishAs, and never replaces one. Its temporary file is named after
  // |path|. Never in place: whatever stands at |path| does not matter.
  static FileSave NewBeside(std::string_view path);

  FileSave(FileSave&&) noexcept;
  FileSave& operator=(FileSave&&) noexcept;
  // Removes the temporary file unless it went into place, and closes what
  // the save holds open.
  ~FileSave();

  // True when the bytes are written in place at a device, a pipe or an own
  // descriptor: the caller should hold the text and Write it at the end,
  // since a pipe takes it only once and a failed save must write nothing
  // there.
  bool WritesInPlace() const;

  // True when Finish would replace the very file that |file| has open (the
  // same device and inode, or volume and file index): the file chosen when
  // the save began, whatever a link on the path leads to by now. Asked once,
  // the save also spares that file to the end: Finish fails, replacing
  // nothing, when that file is the one it would replace at the moment of
  // the rename (moved onto the path meanwhile). On Linux the check and the
  // rename are one step where the file system can exchange two names (a
  // checked exchange, undone for that file), else the check comes just
  // before the rename; on Windows the check comes just before the rename,
  // and a file Zelvor has open, as it has the report, cannot be moved.
  bool WouldReplace(std::FILE* file) const;

  // Appends |bytes|. A failure is kept, and makes Finish fail.
  void Write(std::string_view bytes);

  // Ends a Replacing save: puts the bytes written in place, replacing the
  // file. Call once.
  SaveResult Finish();

  // Ends a NewBeside save: puts the bytes written in place under
  // |file_name|, a name (no folder) in the folder of the path given, when
  // nothing has that name; kNameTaken leaves the save open for another name.
  SaveResult FinishAs(std::string_view file_name);

 private:
  struct Body;  // each platform's own
  explicit FileSave(std::unique_ptr<Body> body);
  std::unique_ptr<Body> body_;
};

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_FILE_SAVE_H_
