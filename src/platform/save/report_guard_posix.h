// The rule that a save never replaces the report it was made from, held at
// the rename itself: the file that the rename would put aside is compared
// with the report, and a rename that would replace the report is undone
// before it can be seen to have happened. Linux only.
#ifndef ZELVOR_PLATFORM_SAVE_REPORT_GUARD_POSIX_H_
#define ZELVOR_PLATFORM_SAVE_REPORT_GUARD_POSIX_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace zelvor {

// A file a save must leave as it is, known by device and inode.
struct SparedFile {
  bool known = false;  // false: no file to spare
  uint64_t device = 0;
  uint64_t inode = 0;
};

// The file that |file| has open; not known when it cannot be asked.
SparedFile SparedFileOf(std::FILE* file);

// True when |name| in the folder open as |folder|, not followed if a link,
// is |spared|.
bool IsSparedFileAt(int folder, const std::string& name, const SparedFile& spared);

// Renames |from| to |to|, both in the folder open as |folder|, replacing
// what |to| names, unless that is |spared| at the very moment of the
// rename: where the file system can, the two names are exchanged in one
// step, what came out is compared with |spared| and, if it is that file,
// the names are exchanged back; where it cannot, |to| is compared just
// before a plain rename. A |to| that names nothing is never replaced by a
// file that takes its name meanwhile unchecked. The stop signals wait
// throughout. False when |spared| stood at |to| or the rename failed: both
// names then lead where they did before.
bool RenameSparing(int folder, const std::string& from, const std::string& to,
                   const SparedFile& spared);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_REPORT_GUARD_POSIX_H_
