#include "declaration/tin_list.h"

#include <algorithm>
#include <cstring>

#include "declaration/distinct_keys.h"

namespace zelvor {

void TinList::Reserve(std::size_t count) {
  const std::size_t needed = key_count_ + count;
  if (needed <= key_room_) return;
  // Room that grows at least doubles, so that adding one at a time costs
  // linear time.
  const std::size_t room = std::max(needed, 2 * key_room_);
  LargeBlock block(2 * room * sizeof(uint64_t));
  auto* const keys = reinterpret_cast<uint64_t*>(block.data());
  if (key_count_ > 0) std::memcpy(keys, keys_, key_count_ * sizeof(uint64_t));
  block_ = std::move(block);
  keys_ = keys;
  key_room_ = room;
}

uint64_t* TinList::StartKeys(std::size_t count) {
  Reserve(count);
  return keys_ + key_count_;
}

int32_t TinList::Count() {
  key_count_ = KeepDistinctKeys(keys_, key_count_, keys_ + key_room_);
  return static_cast<int32_t>(key_count_ + others_.Count());
}

}  // namespace zelvor
