/*
 * Both functions take an ACL as raw bytes, check its shape first, then walk its 8-byte entries by
 * tag. AclForNewFile narrows a copy in place and builds the mode from the narrowed entries, so ACL
 * and mode agree; SharedBySpecificEntries only reads, intersecting permissions. Neither keeps
 * state or calls the system, and nullopt means rejected bytes, distinct from an empty ACL or a
 * share of 0.
 */
#include "platform/save/acl_inheritance.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zelvor {
namespace {

constexpr uint32_t kAclVersion = 2;
constexpr std::size_t kHeaderSize = 4, kEntrySize = 8;

// The tags of the entries.
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                   kOther = 0x20;

uint32_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) {
    // The cast keeps a byte of 0x80 or more from being sign-extended over the higher bits.
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// True when |acl| has the shape of an ACL: version 2, then whole entries.
bool IsAclShaped(std::string_view acl) {
  // The size test comes first: it keeps the subtraction from wrapping and the version read in
  // bounds. A bare header passes here, and both callers then reject it for its absent entries.
  return acl.size() >= kHeaderSize && (acl.size() - kHeaderSize) % kEntrySize == 0 &&
         ReadLittleEndian(acl, 0, 4) == kAclVersion;
}

}  // namespace

std::optional<InheritedAcl> AclForNewFile(std::string_view default_acl, unsigned requested_mode) {
  if (!IsAclShaped(default_acl)) return std::nullopt;
  std::string acl(default_acl);
  const auto perm_at = [](std::size_t entry) { return kHeaderSize + entry * kEntrySize + 2; };
  const auto cut = [&acl, &perm_at](std::size_t entry, unsigned allowed) {
    acl[perm_at(entry)] = static_cast<char>(acl[perm_at(entry)] & allowed & 07);
    return static_cast<unsigned>(static_cast<unsigned char>(acl[perm_at(entry)]));
  };
  unsigned mode = requested_mode & 0777;
  int user_obj = -1, group_obj = -1, mask = -1, other = -1;
  bool named = false;
  const std::size_t entries = (acl.size() - kHeaderSize) / kEntrySize;
  for (std::size_t entry = 0; entry < entries; ++entry) {
    const auto slot = static_cast<int>(entry);
    switch (ReadLittleEndian(acl, kHeaderSize + entry * kEntrySize, 2)) {
      case kUserObj: user_obj = user_obj < 0 ? slot : -2; break;
      case kGroupObj: group_obj = group_obj < 0 ? slot : -2; break;
      case kMask: mask = mask < 0 ? slot : -2; break;
      case kOther: other = other < 0 ? slot : -2; break;
      case kUser: case kGroup: named = true; break;
      default: return std::nullopt;
    }
  }
  // Each of the owner, group and others once; a mask once at most, and
  // wherever there are named entries.
  if (user_obj < 0 || group_obj < 0 || other < 0 || mask == -2 || (named && mask < 0)) {
    return std::nullopt;
  }
  // For 0666 and entries 7, 5, 5 without a mask, the cuts give 6, 4, 4: mode 0644.
  const unsigned owner = cut(static_cast<std::size_t>(user_obj), mode >> 6);
  const unsigned others = cut(static_cast<std::size_t>(other), mode);
  // With a mask, the owning group's entry stays uncut, since the mask already limits it.
  const unsigned group = cut(static_cast<std::size_t>(mask >= 0 ? mask : group_obj), mode >> 3);
  mode = (owner << 6) | (group << 3) | others;
  if (!named && mask < 0) acl.clear();
  return InheritedAcl{std::move(acl), mode};
}

std::optional<unsigned> SharedBySpecificEntries(std::string_view access_acl) {
  if (!IsAclShaped(access_acl)) return std::nullopt;
  // Starts with every bit, as each entry can only remove some: 5 and 6 leave 4.
  unsigned shared = 07;
  bool owning_group = false;
  for (std::size_t at = kHeaderSize; at < access_acl.size(); at += kEntrySize) {
    const uint32_t tag = ReadLittleEndian(access_acl, at, 2);
    if (tag == kGroupObj || tag == kUser || tag == kGroup) {
      shared &= ReadLittleEndian(access_acl, at + 2, 2) & 07;
      owning_group = owning_group || tag == kGroupObj;
    } else if (tag != kUserObj && tag != kMask && tag != kOther) {
      return std::nullopt;
    }
  }
  // Without this, an ACL lacking specific entries would report 7, full permissions.
  if (!owning_group) return std::nullopt;
  return shared;
}

}  // namespace zelvor
