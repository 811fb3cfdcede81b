// TinList: the distinct taxpayer numbers written into the declaration's
// table, letter case ignored, in the order first met.
#ifndef ZELVOR_DECLARATION_TAXPAYER_SET_H_
#define ZELVOR_DECLARATION_TAXPAYER_SET_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zelvor {

class TinList {
 public:
  // Adds |tin| unless an entry equal to it ignoring letter case (FoldCase,
  // Latin and Cyrillic) is already held. True when it was added. Costs the
  // same whatever the number of entries.
  bool Add(std::string_view tin);

  // Makes room for |count| entries, so that adding them rehashes nothing.
  void Reserve(std::size_t count);

  // The number of entries.
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // Entry |index| as first met; |index| must be below Count().
  std::string_view At(std::size_t index) const { return entries_[index]; }

 private:
  std::vector<std::string> entries_;
  std::unordered_set<std::string> folded_entries_;
  std::string folded_;  // reused by Add
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_TAXPAYER_SET_H_
