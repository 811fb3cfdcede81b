// Taxpayer numbers added to a TinList a little late, so that the memory
// each one is looked up in has come by the time it is added.
#ifndef ZELVOR_DECLARATION_LATE_TAXPAYERS_H_
#define ZELVOR_DECLARATION_LATE_TAXPAYERS_H_

#include <cstddef>
#include <string_view>

#include "declaration/tin_list.h"

namespace zelvor {

// Adds taxpayer numbers to a TinList kDelay numbers late, in the order
// given: the memory of each one's slot is asked for first (FetchSlotOf),
// and has come by the time it is added. Nothing at all without kTaxpayers.
template <bool kTaxpayers>
class LateTaxpayers {
 public:
  explicit LateTaxpayers(TinList* tin_list) : tin_list_(tin_list) {}

  // |tin|'s bytes must stay as they are until AddWaiting.
  void Add(std::string_view tin) {
    if (!kTaxpayers) return;
    const TinList::SlotHint hint = tin_list_->FetchSlotOf(tin);
    Waiting& slot = waiting_[given_++ % kDelay];
    if (given_ > kDelay) tin_list_->Add(slot.tin, slot.hint);
    slot = {tin, hint};
  }

  // Adds the numbers still waiting.
  void AddWaiting() {
    if (!kTaxpayers) return;
    for (std::size_t i = given_ > kDelay ? given_ - kDelay : 0; i < given_; ++i) {
      tin_list_->Add(waiting_[i % kDelay].tin, waiting_[i % kDelay].hint);
    }
    given_ = 0;
  }

 private:
  static constexpr std::size_t kDelay = 16;
  struct Waiting {
    std::string_view tin;
    TinList::SlotHint hint;
  };
  TinList* const tin_list_;
  Waiting waiting_[kDelay];
  std::size_t given_ = 0;  // numbers given so far, the last kDelay of them waiting
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_LATE_TAXPAYERS_H_
