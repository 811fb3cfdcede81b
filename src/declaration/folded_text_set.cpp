#include "declaration/folded_text_set.h"

#include <algorithm>
#include <cstring>

#include "text/byte_words.h"
#include "text/case_fold.h"

namespace zelvor {
namespace {

// The longest text that its first and last eight bytes hold whole.
constexpr std::size_t kWholeInEndsBytes = 16;

// Random odd constants, one per place a word enters the hash.
constexpr uint64_t kFirstSalt = 0xA0761D6478BD642Full;
constexpr uint64_t kLastSalt = 0xE7037ED1A0B428DBull;
constexpr uint64_t kMiddleSalt = 0x8EBC6AF09C88C6E3ull;
constexpr uint64_t kSizeSalt = 0x589965CC75374CC3ull;

// |word| with each byte folded (FoldCase), byte by byte. Out of line, as
// it is seldom needed and would take registers from its callers.
[[gnu::noinline]] uint64_t FoldedBytes(uint64_t word) {
  uint64_t folded = 0;
  for (int shift = 0; shift < 64; shift += 8) {
    const auto byte = static_cast<char>(word >> shift);
    folded |= uint64_t{static_cast<unsigned char>(FoldCase(byte))} << shift;
  }
  return folded;
}

// |word| with each byte folded (FoldCase). Bytes below '@' (a taxpayer
// number's digits) fold to themselves; the capitals A-Z and 0xC0-0xDF
// (А-Я) gain 0x20, all eight bytes at once; a word with a byte from 0x80
// to 0xBF, where the other capitals lie, is folded byte by byte.
uint64_t FoldedWord(uint64_t word) {
  if ((word & EachByte(0xC0)) == 0) return word;
  constexpr uint64_t kTop = EachByte(0x80);
  // In each byte, bit 7 of |word << n| is bit 7 - n of |word|.
  if ((word & ~(word << 1) & kTop) != 0) return FoldedBytes(word);
  const uint64_t low = word & EachByte(0x7F);  // adding below 0x80 carries into no other byte
  const uint64_t latin =
      (low + EachByte(0x80 - 'A')) & ~(low + EachByte(0x80 - 'Z' - 1)) & ~word & kTop;
  const uint64_t cyrillic = word & (word << 1) & ~(word << 2) & kTop;
  return word | (latin | cyrillic) >> 2;
}

// The two halves of the 128-bit product, xored: every bit of either factor
// reaches every bit of the result.
uint64_t MixedProduct(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// The hash of a text whose folded first and last eight bytes are |first|
// and |last|; |rest| stands for its size and the words between.
uint64_t Hash(uint64_t first, uint64_t last, uint64_t rest) {
  return MixedProduct(first ^ kFirstSalt, last ^ kLastSalt ^ rest);
}

// A text's size spread over all the bytes of a word, where no difference
// in one byte of |last| can undo it.
uint64_t SizeRest(std::size_t size) { return size * kSizeSalt; }

uint64_t LoadHalfWord(const char* p) {
  uint32_t half;
  std::memcpy(&half, p, sizeof half);
  if constexpr (std::endian::native == std::endian::big) half = __builtin_bswap32(half);
  return half;
}

// The |size| (below eight) bytes at |p| as a word, |p|[0] in its lowest
// byte, the rest zero. Reads no byte outside them.
uint64_t ShortWord(const char* p, std::size_t size) {
  if (size >= 4) return LoadHalfWord(p) | LoadHalfWord(p + size - 4) << (8 * (size - 4));
  if (size == 0) return 0;
  const auto byte = [p](std::size_t i) {
    return uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  };
  return byte(0) | byte(size / 2) | byte(size - 1);  // the same byte may come twice
}

// A hash of the folded bytes: equal ignoring case, equal hash.
uint64_t FoldedHash(std::string_view text) {
  const char* p = text.data();
  const std::size_t size = text.size();
  if (size < 8) {
    const uint64_t word = FoldedWord(ShortWord(p, size));
    return Hash(word, word, SizeRest(size));
  }
  uint64_t rest = SizeRest(size);
  for (std::size_t at = 8; at + 8 < size; at += 8) {  // the words between the first and the last
    rest = MixedProduct(rest ^ FoldedWord(LoadWord(p + at)), kMiddleSalt);
  }
  return Hash(FoldedWord(LoadWord(p)), FoldedWord(LoadWord(p + size - 8)), rest);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::size_t size = a.size();
  if (size >= 8 && size <= kWholeInEndsBytes) {
    return FoldedWord(LoadWord(a.data())) == FoldedWord(LoadWord(b.data())) &&
           FoldedWord(LoadWord(a.data() + size - 8)) == FoldedWord(LoadWord(b.data() + size - 8));
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace

std::size_t FoldedTextSet::Offset(std::size_t index) const {
  std::size_t offset = 0;
  if (index > 0) std::memcpy(&offset, ends_ + (index - 1) * sizeof offset, sizeof offset);
  return offset;
}

std::string_view FoldedTextSet::At(std::size_t index) const {
  const std::size_t start = Offset(index);
  return {values_ + start, Offset(index + 1) - start};
}

// The tag comes from the hash's high half; the slot's place from its low
// bits, below the slot count.
uint32_t FoldedTextSet::TagOf(uint64_t hash) const {
  return static_cast<uint32_t>(hash >> 32) & ~IndexMask();
}

uint32_t* FoldedTextSet::SlotFor(std::string_view text, uint64_t hash) const {
  const uint32_t index_mask = IndexMask();
  const uint32_t tag = TagOf(hash);
  for (std::size_t i = hash & (slot_count_ - 1);; i = (i + 1) & (slot_count_ - 1)) {
    uint32_t* slot = slots_ + i;
    if (*slot == 0) return slot;
    if ((*slot & ~index_mask) == tag && EqualIgnoringCase(At((*slot & index_mask) - 1), text))
      return slot;
  }
}

void FoldedTextSet::Rebuild(std::size_t slot_count, std::size_t ends_room,
                            std::size_t values_room) {
  LargeBlock block(slot_count * sizeof(uint32_t) + ends_room * sizeof(std::size_t) + values_room);
  // The slot count is a power of two from 16: the ends that follow the
  // slots are aligned for a std::size_t.
  auto* const slots = reinterpret_cast<uint32_t*>(block.data());  // all empty
  char* const ends = block.data() + slot_count * sizeof(uint32_t);
  char* const values = ends + ends_room * sizeof(std::size_t);
  if (count_ > 0) std::memcpy(ends, ends_, count_ * sizeof(std::size_t));
  if (values_size_ > 0) std::memcpy(values, values_, values_size_);
  block_ = std::move(block);
  slots_ = slots;
  slot_count_ = slot_count;
  ends_ = ends;
  ends_room_ = ends_room;
  values_ = values;
  values_room_ = values_room;
  for (std::size_t i = 0; i < count_; ++i) {
    const uint64_t hash = FoldedHash(At(i));
    std::size_t place = hash & (slot_count_ - 1);
    while (slots_[place] != 0) place = (place + 1) & (slot_count_ - 1);  // the texts differ
    slots_[place] = TagOf(hash) | static_cast<uint32_t>(i + 1);
  }
}

void FoldedTextSet::MakeRoom(std::size_t bytes) {
  const std::size_t wanted = count_ + 1;
  std::size_t slot_count = std::max<std::size_t>(slot_count_, 16);
  while (slot_count < 2 * wanted) slot_count *= 2;  // at most half full
  // A room that grows at least doubles, so that adding one at a time costs
  // linear time.
  const auto grown = [](std::size_t room, std::size_t needed) {
    return needed <= room ? room : std::max(needed, 2 * room);
  };
  const std::size_t ends_room = grown(ends_room_, wanted);
  const std::size_t values_room = grown(values_room_, values_size_ + bytes);
  if (slot_count != slot_count_ || ends_room != ends_room_ || values_room != values_room_) {
    Rebuild(slot_count, ends_room, values_room);
  }
}

bool FoldedTextSet::Add(std::string_view text) {
  MakeRoom(text.size());  // first: growing moves the slots
  const uint64_t hash = FoldedHash(text);
  uint32_t* slot = SlotFor(text, hash);
  if (*slot != 0) return false;
  if (!text.empty()) std::memcpy(values_ + values_size_, text.data(), text.size());
  values_size_ += text.size();
  std::memcpy(ends_ + count_ * sizeof values_size_, &values_size_, sizeof values_size_);
  ++count_;
  *slot = TagOf(hash) | static_cast<uint32_t>(count_);
  return true;
}

}  // namespace zelvor
