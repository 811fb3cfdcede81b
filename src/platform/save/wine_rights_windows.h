// The rights a save keeps under Wine (under_wine.h). There a file's rights
// are its Linux owner, group, mode and ACL, and an access list set on a file
// becomes mode bits coarsely (Wine 8): an entry for the user gives the
// owner's and the group's bits alike, one for Everyone all three, and the
// group, the ACL and the owner of another user are never told; a list read
// from a file is made up from its mode. So no access list carries a replaced
// file's rights (kept_rights_windows.h carries them on Windows). Under Wine
// the declaration is composed whole in a temporary file of its owner's
// alone; then a file that existed when the save began is written through,
// in place, and keeps its mode, owner, group, ACL, attributes and inode,
// while Linux itself checks that its user may write it; a new declaration
// is moved into a file made as any new file is, which is renamed into place
// only where nothing is. Windows build only.
#ifndef ZELVOR_PLATFORM_SAVE_WINE_RIGHTS_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_WINE_RIGHTS_WINDOWS_H_

#include <windows.h>

#include <string>

namespace zelvor {

// Creates the new file at |path|, open to read, write, remove and rename,
// for a declaration to be composed in under Wine: its owner's alone (mode
// 0600 less the umask), where a file made as any is 0666 less the umask.
// Its access list grants the owner alone, which Wine makes mode 0000, and
// its attributes are then set to normal, which gives the owner reading and
// writing back; only then can it be removed. INVALID_HANDLE_VALUE when it
// cannot be made, with the system's error.
HANDLE CreateOwnersAloneFile(const std::wstring& path);

// Writes the bytes of the file |composed| has open over the file |old| has
// open, from its start, cuts it to their length and flushes it. The bytes
// beyond the old end are written first: when they fail (a full disk), |old|
// is cut back to its length and gets its modification time back (to the
// 100 ns a Windows time holds), whole.
// Once an old byte is overwritten, a failure leaves the file damaged. Both
// handles are read or written at offsets. False on failure.
bool WriteThrough(HANDLE composed, HANDLE old);

// Copies the bytes of the file |composed| has open into the file |into| has
// open, from its start. False on failure.
bool CopyWhole(HANDLE composed, HANDLE into);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_WINE_RIGHTS_WINDOWS_H_
