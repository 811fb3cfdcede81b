/*
 * Checks the handling of POSIX ACLs in the binary form of their extended attribute. One function
 * works out the access ACL and mode of a new file from a folder's default ACL and a requested
 * mode, and the other finds the rights that the group and named entries have in common. Acl builds
 * the bytes for both from readable entries. Malformed bytes must give an empty optional, which
 * differs from a valid answer of no rights.
 */
#include "platform/save/acl_inheritance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace zelvor {
namespace {

// One ACL entry in the order its fields are written: two bytes of tag, two of permission bits and
// four of id, 8 bytes in all.
struct Entry {
  uint16_t tag;
  uint16_t perm;
  uint32_t id;
};
// Tag values as they are stored in the attribute. Only kUser and kGroup entries carry a real id.
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                   kOther = 0x20;
// Fills the id field of entries that name nobody in particular.
constexpr uint32_t kNoId = 0xFFFFFFFF;

// An ACL in the bytes of its extended attribute.
std::string Acl(std::initializer_list<Entry> entries) {
  std::string bytes;
  // Writes the lowest byte first whatever the byte order of the machine, so 2 in four bytes
  // becomes 02 00 00 00.
  const auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  // The header is a four-byte version number, and version 2 is the one accepted.
  put(2, 4);
  for (const Entry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return bytes;
}

// Each case as setfacl -d would set it, and what `touch` then makes in that
// folder (getfacl of the new file; its mode as ls shows it).
TEST(AclInheritanceTest, ANewFileTakesTheDefaultAclCutToItsRequestedMode) {
  // In the row with a named user, a request of 0666 cuts the owner from 7 to 6 and the mask from 7
  // to 6, but leaves the named user at 7 and the group at 5. The mode is then 0660, its group
  // digit taken from the mask. With just owner, group and others there is no mask, so the group
  // entry itself is cut and no access ACL is needed.
  const struct {
    const char* what;
    std::string default_acl;
    std::string access_acl;  // empty: none, the mode says all
    unsigned mode;
  } kCases[] = {
      {"u::rw-,g::---,o::---: the owner's alone",
       Acl({{kUserObj, 6, kNoId}, {kGroupObj, 0, kNoId}, {kOther, 0, kNoId}}), "", 0600},
      {"u::rwx,g::rwx,o::rwx: execution is never given",
       Acl({{kUserObj, 7, kNoId}, {kGroupObj, 7, kNoId}, {kOther, 7, kNoId}}), "", 0666},
      {"a named user and a mask: the mask is cut, the named entry kept",
       Acl({{kUserObj, 7, kNoId}, {kUser, 7, 65534}, {kGroupObj, 5, kNoId}, {kMask, 7, kNoId},
            {kOther, 0, kNoId}}),
       Acl({{kUserObj, 6, kNoId}, {kUser, 7, 65534}, {kGroupObj, 5, kNoId}, {kMask, 6, kNoId},
            {kOther, 0, kNoId}}),
       0660},
      {"a named group and a narrow mask: the mode's group bits are the mask",
       Acl({{kUserObj, 6, kNoId}, {kGroupObj, 6, kNoId}, {kGroup, 6, 100}, {kMask, 4, kNoId},
            {kOther, 4, kNoId}}),
       Acl({{kUserObj, 6, kNoId}, {kGroupObj, 6, kNoId}, {kGroup, 6, 100}, {kMask, 4, kNoId},
            {kOther, 4, kNoId}}),
       0644},
      {"a mask without named entries is still an ACL",
       Acl({{kUserObj, 6, kNoId}, {kGroupObj, 6, kNoId}, {kMask, 0, kNoId}, {kOther, 0, kNoId}}),
       Acl({{kUserObj, 6, kNoId}, {kGroupObj, 6, kNoId}, {kMask, 0, kNoId}, {kOther, 0, kNoId}}),
       0600},
  };
  for (const auto& c : kCases) {
    const auto inherited = AclForNewFile(c.default_acl, 0666);
    // Stops the test here on an empty optional, since the next lines dereference it.
    ASSERT_TRUE(inherited.has_value()) << c.what;
    EXPECT_EQ(c.access_acl, inherited->access_acl) << c.what;
    EXPECT_EQ(c.mode, inherited->mode) << c.what;
  }
}

TEST(AclInheritanceTest, BytesThatAreNoAclGiveNothing) {
  const Entry owner{kUserObj, 6, kNoId}, group{kGroupObj, 6, kNoId}, other{kOther, 0, kNoId};
  std::string version_1 = Acl({owner, group, other});
  // The version is stored lowest byte first, so changing byte 0 turns version 2 into version 1 and
  // leaves the rest well formed.
  version_1[0] = 1;
  // Three entries take 4 + 8 * 3 = 28 bytes, and the cut row keeps 27, so its last entry lacks one
  // byte. Owner, group and others must be present, and a named entry also calls for a mask.
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"a header alone", Acl({})},
      {"version 1", version_1},
      {"an entry cut short", Acl({owner, group, other}).substr(0, 4 + 8 * 3 - 1)},
      {"no entry for others", Acl({owner, group})},
      {"two owner entries", Acl({owner, owner, group, other})},
      {"a named user without a mask", Acl({owner, {kUser, 6, 7}, group, other})},
      {"an unknown tag", Acl({owner, group, {0x40, 6, kNoId}, other})},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(AclForNewFile(c.bytes, 0666).has_value()) << c.what;
  }
}

// What a replaced file's others may keep when its ACL cannot come with it:
// no more than the owning group and every named entry gave, each of whom
// would otherwise fall among the others.
TEST(AclInheritanceTest, TheSpecificEntriesShareWhatEachOfThemGives) {
  const Entry owner{kUserObj, 6, kNoId}, other{kOther, 4, kNoId}, mask{kMask, 7, kNoId};
  // The answer is the bitwise AND of the entries: 5 for the user, 6 for the owning group and 7 for
  // the named group leave 4, reading alone. A denied user brings it to 0, which is a real answer,
  // while std::nullopt means that the bytes gave none.
  const struct {
    const char* what;
    std::string acl;
    std::optional<unsigned> shared;
  } kCases[] = {
      {"the owner, group and others alone: the group's", Acl({owner, {kGroupObj, 5, kNoId}, other}),
       5},
      {"a named user denied", Acl({owner, {kUser, 0, 1234}, {kGroupObj, 4, kNoId}, mask, other}), 0},
      {"a named group of fewer rights than the group",
       Acl({owner, {kGroupObj, 6, kNoId}, {kGroup, 4, 2345}, mask, other}), 4},
      {"a named user and group reading, a group writing",
       Acl({owner, {kUser, 5, 1}, {kGroupObj, 6, kNoId}, {kGroup, 7, 2}, mask, other}), 4},
      {"no owning group entry", Acl({owner, {kUser, 6, 1}, mask, other}), std::nullopt},
      {"an unknown tag", Acl({owner, {kGroupObj, 6, kNoId}, {0x40, 6, kNoId}, other}),
       std::nullopt},
      {"an entry cut short", Acl({owner, {kGroupObj, 6, kNoId}, other}).substr(0, 27),
       std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.shared, SharedBySpecificEntries(c.acl)) << c.what;
  }
}

}  // namespace
}  // namespace zelvor
