// FoldedTextSet: a set of texts in which two texts equal ignoring letter
// case (FoldCase, Latin and Cyrillic) are one; what TinList keeps of the
// taxpayer numbers that are not of the usual form.
#ifndef ZELVOR_DECLARATION_FOLDED_TEXT_SET_H_
#define ZELVOR_DECLARATION_FOLDED_TEXT_SET_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "memory/large_block.h"

namespace zelvor {

class FoldedTextSet {
 public:
  // Adds |text| unless a text equal to it ignoring case is already held.
  // True when it was added. Costs the same whatever the number of texts.
  bool Add(std::string_view text);

  // The number of texts held.
  std::size_t Count() const { return count_; }

 private:
  // Text |index| as first met; |index| must be below Count().
  std::string_view At(std::size_t index) const;
  std::size_t Offset(std::size_t index) const;  // where text |index| starts
  // The bits of a slot that hold a text's index plus 1; the others hold
  // its tag.
  uint32_t IndexMask() const { return static_cast<uint32_t>(slot_count_ - 1); }
  // The bits of a text's hash kept beside its index: a slot whose tag
  // differs holds another text, known without reading it.
  uint32_t TagOf(uint64_t hash) const;
  // The slot that holds a text equal to |text| ignoring case, or the empty
  // slot where it belongs.
  uint32_t* SlotFor(std::string_view text, uint64_t hash) const;
  // Makes room for one more text of |bytes| bytes.
  void MakeRoom(std::size_t bytes);
  // Moves everything into a new block with these rooms, the texts placed
  // again among |slot_count| slots.
  void Rebuild(std::size_t slot_count, std::size_t ends_room, std::size_t values_room);

  // Open addressing: a slot holds a text's tag and its index plus 1, or 0
  // when empty. A text's index is below half the slot count, so it fits
  // the slot's low bits (IndexMask) and the tag takes the high ones.
  // Everything lives in one block: the slots, then the ends, then the
  // texts.
  LargeBlock block_;
  uint32_t* slots_ = nullptr;  // their count is a power of two
  std::size_t slot_count_ = 0;
  char* ends_ = nullptr;       // where each text ends in values_, a std::size_t each
  std::size_t ends_room_ = 0;  // in texts
  char* values_ = nullptr;     // the texts one after another
  std::size_t values_size_ = 0;
  std::size_t values_room_ = 0;
  std::size_t count_ = 0;
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_FOLDED_TEXT_SET_H_
