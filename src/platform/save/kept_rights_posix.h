// What a save's new file may do and who may use it, besides its bytes, on
// Linux: given to the temporary file before it goes into place, those of
// the file it replaces (owner, group, extended attributes and access ACL,
// permission bits), or what its folder gives any new file. Each gives what
// its user may set, and narrows the permission bits where something could
// not be kept, so that nobody gains access the old file denied.
#ifndef ZELVOR_PLATFORM_SAVE_KEPT_RIGHTS_POSIX_H_
#define ZELVOR_PLATFORM_SAVE_KEPT_RIGHTS_POSIX_H_

#include <string>

namespace zelvor {

// Gives the file open as |to| the rights of the file it replaces, |name| in
// the folder open as |folder| (a link not followed), as that file is now:
// a regular file its user may write gives what it carries, as far as |to|'s
// user may set it: its owner and group, its extended attributes and access ACL, then
// its mode, which also sets the ACL's mask. A file that cannot keep the old
// group, or the old ACL, loses the group's bits and the set-group-id bit,
// which would otherwise go to the user's own group or widen the ACL's
// entries; and whoever that group or ACL shut out now falls among the
// others, so the others keep only what the group and every named entry of
// the ACL also gave. A file that cannot keep the old owner is its user's:
// it loses the set-user-id bit, which would run it as that user, as cp -p
// drops it; and the old owner, who now falls among the group, a named entry
// or the others, keeps no more than the owner's bits gave, so the group's
// and the others' bits are cut to those. False on failure.
// Where |name| names nothing, |to| gets a new file's rights
// (GiveNewFileRights). False for anything else there (a folder, a link, a
// file its user may not write) and on failure.
bool GiveRightsOfReplaced(int folder, const std::string& name, int to);

// Gives the new file open as |to| in the folder open as |folder| what the
// folder gives any new file: its default ACL where it has one, else 0666
// less the umask. False on failure.
bool GiveNewFileRights(int folder, int to);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_KEPT_RIGHTS_POSIX_H_
