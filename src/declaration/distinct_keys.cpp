#include "declaration/distinct_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace zelvor {
namespace {

// The keys a bucket holds on average, and its table's slots for each: the
// table (16 KB) stays in the fastest cache, and so few slots are taken that
// a key's first slot is nearly always free or its own, which the processor
// guesses right.
constexpr std::size_t kBucketKeys = 512;
constexpr std::size_t kSlotsPerKey = 4;
constexpr int kMostBucketBits = 16;

// A key's bits spread over all of a word's: the two halves of its product
// with a random odd constant, xored. Equal keys, equal words.
uint64_t Mixed(uint64_t key) {
  const unsigned __int128 product = static_cast<unsigned __int128>(key) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

}  // namespace

std::size_t KeepDistinctKeys(uint64_t* keys, std::size_t count, uint64_t* room) {
  if (count == 0) return 0;
  int bucket_bits = 0;
  while (bucket_bits < kMostBucketBits && (count >> bucket_bits) > kBucketKeys) ++bucket_bits;
  // A key's bucket is the top |bucket_bits| bits of its mixed word (none
  // when there is one bucket); its first slot in the bucket's table, the
  // bits below them.
  const auto bucket_of = [bucket_bits](uint64_t mixed) {
    return static_cast<std::size_t>((mixed >> 1) >> (63 - bucket_bits));
  };

  // Dealt into buckets: each bucket's keys one after another in |room|.
  std::vector<std::size_t> starts((std::size_t{1} << bucket_bits) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++starts[bucket_of(Mixed(keys[i])) + 1];
  std::size_t largest = 0;
  for (std::size_t b = 1; b < starts.size(); ++b) {
    largest = std::max(largest, starts[b]);
    starts[b] += starts[b - 1];
  }
  std::vector<std::size_t> ends(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) room[ends[bucket_of(Mixed(keys[i]))]++] = keys[i];

  // Each bucket in a table at most a quarter full, its keys kept as first met.
  std::vector<uint64_t> table(std::bit_ceil(std::max<std::size_t>(kSlotsPerKey * largest, 16)));
  std::size_t kept = 0;
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    const std::size_t size = starts[b + 1] - starts[b];
    if (size == 0) continue;
    const std::size_t slot_count = std::bit_ceil(std::max<std::size_t>(kSlotsPerKey * size, 16));
    const int place_shift = 64 - std::countr_zero(slot_count);
    std::memset(table.data(), 0, slot_count * sizeof(uint64_t));
    for (std::size_t i = starts[b]; i < starts[b + 1]; ++i) {
      const uint64_t key = room[i];
      std::size_t place = static_cast<std::size_t>((Mixed(key) << bucket_bits) >> place_shift);
      while (table[place] != 0 && table[place] != key) place = (place + 1) & (slot_count - 1);
      if (table[place] == 0) {
        table[place] = key;
        keys[kept++] = key;
      }
    }
  }
  return kept;
}

}  // namespace zelvor
