#include "declaration/tin_list.h"

#include <cstring>

#include "text/byte_words.h"
#include "text/case_fold.h"

namespace zelvor {
namespace {

// |word| with each byte folded (FoldCase). A word of bytes below 'A' (a
// taxpayer number's digits) folds to itself.
uint64_t FoldedWord(uint64_t word) {
  if (!AnyByteAbove(word, 'A' - 1)) return word;
  uint64_t folded = 0;
  for (int shift = 0; shift < 64; shift += 8) {
    const auto byte = static_cast<char>(word >> shift);
    folded |= uint64_t{static_cast<unsigned char>(FoldCase(byte))} << shift;
  }
  return folded;
}

uint64_t Mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

// A hash of the folded bytes taken a word at a time: equal ignoring case,
// equal hash. A text of eight bytes or more is read as whole words, the
// last one ending with the text (it may overlap the one before).
std::size_t FoldedHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull ^ text.size();
  const char* p = text.data();
  const std::size_t size = text.size();
  if (size < 8) {
    uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return static_cast<std::size_t>(Mix(hash, FoldedWord(word)));
  }
  for (std::size_t at = 0; at + 8 < size; at += 8) hash = Mix(hash, FoldedWord(LoadWord(p + at)));
  return static_cast<std::size_t>(Mix(hash, FoldedWord(LoadWord(p + size - 8))));
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the usual case: the same digits
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// A taxpayer number of ten digits.
constexpr std::size_t kTypicalEntryBytes = 10;

uint32_t* Slots(const LargeBlock& block) { return reinterpret_cast<uint32_t*>(block.data()); }

}  // namespace

std::size_t TinList::Offset(std::size_t index) const {
  std::size_t offset = 0;
  if (index > 0) std::memcpy(&offset, ends_.data() + (index - 1) * sizeof offset, sizeof offset);
  return offset;
}

std::string_view TinList::At(std::size_t index) const {
  const std::size_t start = Offset(index);
  return {values_.data() + start, Offset(index + 1) - start};
}

uint32_t* TinList::SlotFor(std::string_view tin, std::size_t hash) const {
  const std::size_t mask = slot_count_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    uint32_t* slot = Slots(slots_) + i;
    if (*slot == 0 || EqualIgnoringCase(At(*slot - 1), tin)) return slot;
  }
}

void TinList::Rehash(std::size_t slot_count) {
  slots_ = LargeBlock(slot_count * sizeof(uint32_t));  // all empty
  slot_count_ = slot_count;
  for (std::size_t i = 0; i < count_; ++i) {
    *SlotFor(At(i), FoldedHash(At(i))) = static_cast<uint32_t>(i + 1);
  }
}

void TinList::Reserve(std::size_t count) {
  const std::size_t wanted = count_ + count;
  if (2 * wanted > slot_count_) {  // at most half full
    std::size_t slot_count = 16;
    while (slot_count < 2 * wanted) slot_count *= 2;
    Rehash(slot_count);
  }
  const std::size_t ends_needed = wanted * sizeof(std::size_t);
  if (ends_needed > ends_.size()) ends_ = Grown(ends_, count_ * sizeof(std::size_t), ends_needed);
  // Room for entries of a typical length, so that the entries' block does
  // not grow through many smaller ones.
  const std::size_t values_needed = values_size_ + count * kTypicalEntryBytes;
  if (values_needed > values_.size()) values_ = Grown(values_, values_size_, values_needed);
}

bool TinList::Add(std::string_view tin) {
  if (2 * (count_ + 1) > slot_count_ || (count_ + 1) * sizeof(std::size_t) > ends_.size()) {
    Reserve(1);
  }
  uint32_t* slot = SlotFor(tin, FoldedHash(tin));
  if (*slot != 0) return false;
  if (values_size_ + tin.size() > values_.size()) {
    values_ = Grown(values_, values_size_, values_size_ + tin.size());
  }
  if (!tin.empty()) std::memcpy(values_.data() + values_size_, tin.data(), tin.size());
  values_size_ += tin.size();
  std::memcpy(ends_.data() + count_ * sizeof values_size_, &values_size_, sizeof values_size_);
  ++count_;
  *slot = static_cast<uint32_t>(count_);
  return true;
}

}  // namespace zelvor
