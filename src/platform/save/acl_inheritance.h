// What a folder's default ACL gives a file made in it, as Linux's file
// systems give it, and what an access ACL grants beyond its others: an ACL
// in the bytes the system keeps it in (the extended attributes
// "system.posix_acl_default" and "system.posix_acl_access": a 4-byte
// version 2, then for each entry a 2-byte tag, 2-byte permissions and a
// 4-byte user or group id, little-endian). A pure rule, so that a
// save can give its new file what any other new file in the folder gets.
#ifndef ZELVOR_PLATFORM_SAVE_ACL_INHERITANCE_H_
#define ZELVOR_PLATFORM_SAVE_ACL_INHERITANCE_H_

#include <optional>
#include <string>
#include <string_view>

namespace zelvor {

struct InheritedAcl {
  std::string access_acl;  // the new file's access ACL; empty when its mode says all
  unsigned mode;           // the new file's permission bits
};

// What a new file asked for with |requested_mode| (0666 for a declaration)
// gets from |default_acl|: the default ACL with its owner's, mask's (the
// group's where there is no mask) and others' permissions cut to those of
// |requested_mode|, and the mode those entries show. The umask plays no part.
// An ACL of the owner, group and others alone is no ACL: the mode says it
// all. Nothing for bytes that are no valid ACL.
std::optional<InheritedAcl> AclForNewFile(std::string_view default_acl, unsigned requested_mode);

// The permissions (0 to 7) that every entry of |access_acl| more specific
// than its others' entry gives, all of them: the owning group's, each named
// user's and each named group's, as written (the mask, which the file's
// group bits show, not applied). What a replaced file's others may keep when
// the ACL does not come with it. Nothing for bytes that are no valid ACL.
std::optional<unsigned> SharedBySpecificEntries(std::string_view access_acl);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_ACL_INHERITANCE_H_
