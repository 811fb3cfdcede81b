// TinList: how many distinct taxpayer numbers the declaration's table holds,
// letter case ignored.
#ifndef ZELVOR_DECLARATION_TIN_LIST_H_
#define ZELVOR_DECLARATION_TIN_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "declaration/folded_text_set.h"
#include "memory/large_block.h"
#include "text/byte_words.h"

namespace zelvor {

class TinList {
 public:
  // Adds |tin|. A text equal to one added before ignoring case (FoldCase,
  // Latin and Cyrillic) is not counted again.
  void Add(std::string_view tin);

  // The key of |tin| when it is a usual number, eight to ten bytes below
  // '@' (digits), else 0: the six low bits of each byte, the first eight in
  // bits 0-47, the ninth and tenth in bits 48-59, and the size less seven
  // (1 to 3) in bits 60 and 61. Texts differ exactly when their keys do, and
  // two usual numbers equal ignoring case have the same bytes.
  static uint64_t UsualKeyOf(std::string_view tin);

  // Adding many at once, for a loop that meets them one by one: StartKeys
  // returns room for |count| keys; write the UsualKeyOf of each usual
  // number there, one after another (AddOther for any other text), then
  // pass the end of the last to EndKeys.
  uint64_t* StartKeys(std::size_t count);
  void EndKeys(uint64_t* end) { key_count_ = static_cast<std::size_t>(end - keys_); }
  // Adds a text that is not a usual number.
  void AddOther(std::string_view tin) { others_.Add(tin); }

  // Makes room for |count| more usual numbers, so that adding them moves
  // nothing.
  void Reserve(std::size_t count);

  // The number of distinct texts added. Sorts out the repeats among the
  // usual numbers added (KeepDistinctKeys) and keeps one of each.
  int32_t Count();

 private:
  // The keys of the usual numbers added, repeats among them, and after the
  // room for them as much again, where Count sorts them out.
  LargeBlock block_;
  uint64_t* keys_ = nullptr;
  std::size_t key_count_ = 0;
  std::size_t key_room_ = 0;
  // Every other text: none equals a usual number ignoring case, as no byte
  // folds to a byte below '@' but the byte itself.
  FoldedTextSet others_;
};

inline uint64_t TinList::UsualKeyOf(std::string_view tin) {
  const std::size_t size = tin.size();
  if (size < 8 || size > 10) return 0;
  const uint64_t first = LoadWord(tin.data());
  const uint64_t last = LoadWord(tin.data() + size - 8);
  if (((first | last) & EachByte(0xC0)) != 0) return 0;
  // The low six bits of each of the first eight bytes, one after another.
  uint64_t bits = (first & 0x00FF00FF00FF00FFull) | (first & 0xFF00FF00FF00FF00ull) >> 2;
  bits = (bits & 0x0000FFFF0000FFFFull) | (bits & 0xFFFF0000FFFF0000ull) >> 4;
  bits = (bits & 0xFFFFFFull) | (bits >> 8 & 0xFFFFFF000000ull);
  // The bytes after the first eight, at the top of |last|.
  const uint64_t after = size == 8 ? 0 : last >> (8 * (16 - size));
  const uint64_t after_bits = (after & 0x3F) | (after >> 2 & 0xFC0);
  return bits | after_bits << 48 | uint64_t{size - 7} << 60;
}

inline void TinList::Add(std::string_view tin) {
  const uint64_t key = UsualKeyOf(tin);
  if (key == 0) return AddOther(tin);
  uint64_t* const room = StartKeys(1);
  *room = key;
  EndKeys(room + 1);
}

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_TIN_LIST_H_
