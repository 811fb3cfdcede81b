// What a file carries besides its bytes on Linux (owner, group, access ACL,
// extended attributes), given to the temporary file of a save before it goes
// into place: those of the file it replaces, or what its folder gives a new
// file. Each gives what its user may set and says what it could not. Used
// by files_posix.cpp only.
#ifndef ZELVOR_PLATFORM_KEPT_ATTRIBUTES_H_
#define ZELVOR_PLATFORM_KEPT_ATTRIBUTES_H_

struct stat;

namespace zelvor {

// Gives the file open as |to| the owner and group of |old| where the system
// allows it: only root may give a file away, and a user may give it only to
// a group of their own; in a user namespace an owner or group it does not
// map cannot be given (EINVAL), nor one it shows as its overflow id (65534),
// which would go to another user of the namespace. |owner_kept| and
// |group_kept| say whether the owner and the group went with it. False on
// any other failure, and when what the namespace maps cannot be read.
bool GiveOwner(int to, const struct stat& old, bool* owner_kept, bool* group_kept);

// Copies every extended attribute of the file open as |from| (for reading,
// or with O_PATH: read through /proc) to |to|, the access ACL
// ("system.posix_acl_access") among them, as far as its user may read and
// set them; |to| loses an access ACL that |from| lacks. |acl_kept| is false
// when the access ACL may not have come whole (a refusal to read or set it,
// EINVAL from a user namespace that does not map its ids among them).
// |acl_share| is what the owning group's and every named entry of |from|'s
// access ACL all give (SharedBySpecificEntries): 7 when it has none, 0 when
// it cannot be read. False on any other failure.
bool CopyExtendedAttributes(int from, int to, bool* acl_kept, unsigned* acl_share);

// Gives the new file open as |to| the access ACL that the default ACL of
// |folder| gives a new file, and sets |mode| to the permission bits that go
// with it; where the folder has no default ACL, |mode| is left as it is
// (0666 less the umask). False on a failure to read or set the ACL that no
// narrower mode can stand for.
bool GiveFolderDefaultAcl(int folder, int to, unsigned* mode);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_KEPT_ATTRIBUTES_H_
