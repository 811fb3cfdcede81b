/*
 * Keeps texts as first spelled, while a set of case-folded copies rejects repeats.
 */
#include "declaration/taxpayer_set.h"

#include "text/case_fold.h"

namespace zelvor {

bool TinList::Add(std::string_view tin) {
  FoldCase(tin, &folded_);
  // Returning before entries_ grows keeps Count() free of repeats.
  if (!folded_entries_.insert(folded_).second) return false;
  entries_.emplace_back(tin);
  return true;
}

void TinList::Reserve(std::size_t count) {
  entries_.reserve(count);
  folded_entries_.reserve(count);
}

}  // namespace zelvor
