// TinList: how many distinct taxpayer numbers the declaration's table holds,
// letter case ignored.
#ifndef ZELVOR_DECLARATION_TIN_LIST_H_
#define ZELVOR_DECLARATION_TIN_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "declaration/folded_text_set.h"
#include "memory/large_block.h"

namespace zelvor {

class TinList {
 public:
  // Adds |tin| unless a number equal to it ignoring case (FoldCase, Latin
  // and Cyrillic) was added before. True when it was added. Costs the same
  // whatever the number of entries.
  bool Add(std::string_view tin);

  // What an add of a text may know of it beforehand: for the usual number,
  // eight to ten bytes below '@' (digits), the key that holds all its bytes;
  // 0 for any other text.
  struct SlotHint {
    uint64_t key = 0;
  };

  // Asks for the memory of the slot where |tin| is looked up, so that an
  // add of it a little later does not wait for it: a hundred thousand adds
  // would otherwise wait for memory one at a time. Changes nothing; pass
  // what it returns to AddEach.
  SlotHint FetchSlotOf(std::string_view tin) const;

  // Adds the |count| texts at |tins|, as Add would one by one; |hints|
  // holds FetchSlotOf of each, asked for a while before.
  void AddEach(const std::string_view* tins, const SlotHint* hints, std::size_t count);

  // Makes room for |count| usual numbers, so that adding them moves nothing.
  void Reserve(std::size_t count);

  // The number of entries.
  int32_t Count() const { return static_cast<int32_t>(usual_count_ + others_.Count()); }

 private:
  // The slot where |key| is looked for first.
  std::size_t PlaceOf(uint64_t key) const;
  // Adds the usual number of |key|; room must have been made.
  bool AddKey(uint64_t key);
  // Places the keys again among |slot_count| slots (a power of two).
  void Rebuild(std::size_t slot_count);

  // The usual numbers, by open addressing: a slot holds a number's key
  // (never 0) or 0 when empty. Two usual numbers equal ignoring case have
  // the same bytes, and so the same key.
  LargeBlock block_;
  uint64_t* keys_ = nullptr;
  std::size_t slot_count_ = 0;  // a power of two, at least twice the keys held
  int place_shift_ = 64;        // 64 less the bits of the slot count
  std::size_t usual_count_ = 0;
  // Every other text: they never equal a usual number ignoring case, as
  // no byte folds to a byte below '@' but the byte itself.
  FoldedTextSet others_;
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_TIN_LIST_H_
