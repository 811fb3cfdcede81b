#include "declaration/tin_list.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "text/byte_words.h"

namespace zelvor {
namespace {

// The sizes of a usual number: eight bytes and the one or two after them.
constexpr std::size_t kShortestUsual = 8;
constexpr std::size_t kLongestUsual = 10;

// Spreads a key over the high bits of a word, where the slot's place is
// taken from (Fibonacci hashing).
constexpr uint64_t kKeyMix = 0x9E3779B97F4A7C15ull;

// The low six bits of each of |word|'s eight bytes, one after another: the
// 48 bits that hold eight bytes below '@' whole.
uint64_t SixBitsOfEachByte(uint64_t word) {
  word = (word & 0x00FF00FF00FF00FFull) | (word & 0xFF00FF00FF00FF00ull) >> 2;
  word = (word & 0x0000FFFF0000FFFFull) | (word & 0xFFFF0000FFFF0000ull) >> 4;
  return (word & 0xFFFFFFull) | (word >> 8 & 0xFFFFFF000000ull);
}

// The key of |tin| when it is a usual number, else 0: the six low bits of
// each byte, the first eight in bits 0-47, the ninth and tenth in bits 48-59,
// and the size less seven (1 to 3) in bits 60 and 61. Texts differ exactly
// when their keys do.
uint64_t UsualKeyOf(std::string_view tin) {
  const std::size_t size = tin.size();
  if (size < kShortestUsual || size > kLongestUsual) return 0;
  const uint64_t first = LoadWord(tin.data());
  const uint64_t last = LoadWord(tin.data() + size - 8);
  if (((first | last) & EachByte(0xC0)) != 0) return 0;
  // The bytes after the first eight, at the top of |last|.
  const uint64_t after = size == kShortestUsual ? 0 : last >> (8 * (16 - size));
  const uint64_t after_bits = (after & 0x3F) | (after >> 2 & 0xFC0);
  return SixBitsOfEachByte(first) | after_bits << 48 | uint64_t{size - 7} << 60;
}

}  // namespace

std::size_t TinList::PlaceOf(uint64_t key) const {
  return static_cast<std::size_t>((key * kKeyMix) >> place_shift_);
}

void TinList::Rebuild(std::size_t slot_count) {
  LargeBlock block(slot_count * sizeof(uint64_t));  // all empty
  const LargeBlock old_block = std::exchange(block_, std::move(block));
  const uint64_t* const old_keys = keys_;
  const std::size_t old_slot_count = slot_count_;
  keys_ = reinterpret_cast<uint64_t*>(block_.data());
  slot_count_ = slot_count;
  place_shift_ = 64 - std::countr_zero(slot_count);
  for (std::size_t i = 0; i < old_slot_count; ++i) {
    if (old_keys[i] == 0) continue;
    std::size_t place = PlaceOf(old_keys[i]);
    while (keys_[place] != 0) place = (place + 1) & (slot_count_ - 1);  // the keys differ
    keys_[place] = old_keys[i];
  }
}

void TinList::Reserve(std::size_t count) {
  std::size_t slot_count = std::max<std::size_t>(slot_count_, 16);
  while (slot_count < 2 * (usual_count_ + count)) slot_count *= 2;  // at most half full
  if (slot_count != slot_count_) Rebuild(slot_count);
}

bool TinList::AddKey(uint64_t key) {
  const std::size_t place_mask = slot_count_ - 1;
  std::size_t place = PlaceOf(key);
  for (; keys_[place] != 0; place = (place + 1) & place_mask) {
    if (keys_[place] == key) return false;
  }
  keys_[place] = key;
  ++usual_count_;
  return true;
}

bool TinList::Add(std::string_view tin) {
  const uint64_t key = UsualKeyOf(tin);
  if (key == 0) return others_.Add(tin);
  Reserve(1);
  return AddKey(key);
}

TinList::SlotHint TinList::FetchSlotOf(std::string_view tin) const {
  const uint64_t key = UsualKeyOf(tin);
  if (key != 0 && slot_count_ != 0) __builtin_prefetch(keys_ + PlaceOf(key));
  return {key};
}

void TinList::AddEach(const std::string_view* tins, const SlotHint* hints, std::size_t count) {
  Reserve(count);  // first: growing moves the slots
  // The list's state in locals, which the keys stored cannot alias.
  uint64_t* const keys = keys_;
  const std::size_t place_mask = slot_count_ - 1;
  const int place_shift = place_shift_;
  std::size_t added = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const uint64_t key = hints[i].key;
    if (key == 0) {
      others_.Add(tins[i]);
      continue;
    }
    std::size_t place = static_cast<std::size_t>((key * kKeyMix) >> place_shift);
    while (keys[place] != 0 && keys[place] != key) place = (place + 1) & place_mask;
    if (keys[place] == 0) {
      keys[place] = key;
      ++added;
    }
  }
  usual_count_ += added;
}

}  // namespace zelvor
