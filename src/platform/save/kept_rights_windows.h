// What a save's new file may do and who may use it, besides its bytes, on
// Windows: given to the temporary file before it goes into place, those of
// the file it replaces (its access list and attributes), or a new file's.
// Windows only.
#ifndef ZELVOR_PLATFORM_SAVE_KEPT_RIGHTS_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_KEPT_RIGHTS_WINDOWS_H_

#include <windows.h>

#include <string>

namespace zelvor {

// Gives the file open as |to| the rights of the file it replaces, at
// |target|, as that file is now: a file that may be written gives its
// access list (DACL), inherited entries and protection as they are, as
// ReplaceFileW does (a list its user may not read or set is left as the
// folder gave it), and its hidden, system, archive and not-indexed
// attributes. Where |target| names nothing, |to| gets a new file's rights
// (GiveNewFileRights). False for a folder or a read-only file there, and
// on failure.
bool GiveRightsOfReplaced(const std::wstring& target, HANDLE to);

// Gives the new file open as |to| a new file's attributes; its access list
// is what its folder gave it. False on failure.
bool GiveNewFileRights(HANDLE to);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_KEPT_RIGHTS_WINDOWS_H_
