/*
 * Copies a block's used bytes into a new one: a full 4096-byte block needing 5000 asks for 8192.
 */
#include "memory/large_block.h"

#include <algorithm>
#include <cstring>

namespace zelvor {

LargeBlock Grown(const LargeBlock& block, std::size_t used, std::size_t needed) {
  constexpr std::size_t kSmallestBlock = 4096;
  LargeBlock grown(std::max({needed, 2 * block.size(), kSmallestBlock}));
  // An empty block's data() is null, which memcpy must not be given.
  if (used > 0) std::memcpy(grown.data(), block.data(), used);
  return grown;
}

}  // namespace zelvor
