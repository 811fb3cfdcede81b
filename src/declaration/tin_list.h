// TinList: the distinct taxpayer numbers written into the declaration's
// table, letter case ignored, in the order first met.
#ifndef ZELVOR_DECLARATION_TIN_LIST_H_
#define ZELVOR_DECLARATION_TIN_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "memory/large_block.h"

namespace zelvor {

class TinList {
 public:
  // Adds |tin| unless an entry equal to it ignoring letter case (FoldCase,
  // Latin and Cyrillic) is already held. True when it was added. Costs the
  // same whatever the number of entries.
  bool Add(std::string_view tin);

  // What an add of a text may know of it beforehand: for the usual entry
  // (eight to sixteen bytes below '@', digits) the hash it is found by.
  struct SlotHint {
    uint64_t hash = 0;
    bool usual = false;
  };

  // Asks for the memory of the slot where |tin| is looked up, so that an
  // add of it a little later does not wait for it: a hundred thousand adds
  // would otherwise wait for memory one at a time. Changes nothing; pass
  // what it returns to AddEach.
  SlotHint FetchSlotOf(std::string_view tin) const;

  // Adds the |count| texts at |tins|, in order, as Add would one by one;
  // |hints| holds FetchSlotOf of each, asked for a while before.
  void AddEach(const std::string_view* tins, const SlotHint* hints, std::size_t count);

  // Makes room for |count| entries (of up to sixteen bytes), so that adding
  // them moves nothing.
  void Reserve(std::size_t count);

  // The number of entries.
  int32_t Count() const { return static_cast<int32_t>(count_); }

  // Entry |index| as first met; |index| must be below Count().
  std::string_view At(std::size_t index) const;

 private:
  std::size_t Offset(std::size_t index) const;  // where entry |index| starts
  // The bits of a slot that hold an entry's index plus 1; the others hold
  // its tag.
  uint32_t IndexMask() const { return static_cast<uint32_t>(slot_count_ - 1); }
  // The bits of an entry's hash kept beside its index: a slot whose tag
  // differs holds another entry, known without reading it.
  uint32_t TagOf(uint64_t hash) const;
  // The slot that holds an entry equal to |tin| ignoring case, or the empty
  // slot where it belongs.
  uint32_t* SlotFor(std::string_view tin, uint64_t hash) const;
  // Makes room for |count| more entries of |bytes| bytes in all.
  void Reserve(std::size_t count, std::size_t bytes);
  // Moves everything into a new block with these rooms, the entries placed
  // again among |slot_count| slots.
  void Rebuild(std::size_t slot_count, std::size_t ends_room, std::size_t values_room);
  void UpdateRoom();  // sets room_ to what the block holds
  static SlotHint HintFor(std::string_view tin);
  // Adds |tin|, of which |hint| is HintFor: the usual entry met first
  // without a call.
  bool Add(std::string_view tin, SlotHint hint);
  // Add for any text: Add itself handles the usual ones while the blocks
  // have room, and leaves the others, and a slot whose tag agrees, to these.
  bool AddAny(std::string_view tin);
  bool AddHashed(std::string_view tin,
                 uint64_t hash);  // |hash|: FoldedHash(tin)
  // Records the entry of |size| bytes just written after values_size_, held
  // by |slot|, which gets |tag|.
  void Record(std::size_t size, uint32_t* slot, uint32_t tag);

  // Open addressing: a slot holds an entry's tag and its index plus 1, or 0
  // when empty. An entry's index is below half the slot count, so it fits
  // the slot's low bits (IndexMask) and the tag takes the high ones.
  // Everything lives in one large block, the slots, then the ends, then
  // the entries, so that a hundred thousand entries cost a few page faults
  // (two huge pages) rather than one allocation each.
  LargeBlock block_;
  uint32_t* slots_ = nullptr;  // their count is a power of two
  std::size_t slot_count_ = 0;
  char* ends_ = nullptr;       // where each entry ends in values_, a std::size_t each
  std::size_t ends_room_ = 0;  // in entries
  char* values_ = nullptr;     // the entries one after another
  std::size_t values_size_ = 0;
  std::size_t values_room_ = 0;
  std::size_t count_ = 0;
  // Below room_, an entry of up to sixteen bytes fits every part.
  std::size_t room_ = 0;
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_TIN_LIST_H_
