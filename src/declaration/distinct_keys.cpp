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
constexpr std::size_t kBucketKeys = 256;
constexpr std::size_t kSlotsPerKey = 8;
constexpr int kMostBucketBits = 16;

// A key's bits spread toward the top of a word: its product with a random
// odd constant, which tells keys apart as the keys themselves do (the
// product of an odd number is undone by that of its inverse).
constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

}  // namespace

std::size_t KeepDistinctKeys(uint64_t* keys, std::size_t count, uint64_t* room) {
  if (count == 0) return 0;
  int bucket_bits = 0;
  while (bucket_bits < kMostBucketBits && (count >> bucket_bits) > kBucketKeys) ++bucket_bits;
  // A key is dealt by its mixed word: its bucket is the word's top
  // |bucket_bits| bits (none when there is one bucket), its first slot in
  // the bucket's table the bits below them.
  const auto bucket_of = [bucket_bits](uint64_t mixed) {
    return static_cast<std::size_t>((mixed >> 1) >> (63 - bucket_bits));
  };

  // The mixed words dealt into buckets: each bucket's one after another in
  // |room|.
  std::vector<std::size_t> starts((std::size_t{1} << bucket_bits) + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++starts[bucket_of(keys[i] * kMix) + 1];
  std::size_t largest = 0;
  for (std::size_t b = 1; b < starts.size(); ++b) {
    largest = std::max(largest, starts[b]);
    starts[b] += starts[b - 1];
  }
  std::vector<std::size_t> ends(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const uint64_t mixed = keys[i] * kMix;
    room[ends[bucket_of(mixed)]++] = mixed;
  }

  // Each bucket in a table at most an eighth full (0 for an empty slot: no
  // key is 0, nor its mixed word); one key kept for each word met first.
  constexpr uint64_t kUnmix = [] {  // kMix's inverse: kMix * kUnmix is 1
    uint64_t inverse = kMix;
    for (int i = 0; i < 5; ++i) inverse *= 2 - kMix * inverse;
    return inverse;
  }();
  static_assert(kMix * kUnmix == 1);
  std::vector<uint64_t> table(std::bit_ceil(std::max<std::size_t>(kSlotsPerKey * largest, 16)));
  std::size_t kept = 0;
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    const std::size_t size = starts[b + 1] - starts[b];
    if (size == 0) continue;
    const std::size_t slot_count = std::bit_ceil(std::max<std::size_t>(kSlotsPerKey * size, 16));
    const int place_shift = 64 - std::countr_zero(slot_count);
    std::memset(table.data(), 0, slot_count * sizeof(uint64_t));
    for (std::size_t i = starts[b]; i < starts[b + 1]; ++i) {
      const uint64_t mixed = room[i];
      std::size_t place = static_cast<std::size_t>((mixed << bucket_bits) >> place_shift);
      while (table[place] != 0 && table[place] != mixed) place = (place + 1) & (slot_count - 1);
      if (table[place] == 0) {
        table[place] = mixed;
        keys[kept++] = mixed * kUnmix;
      }
    }
  }
  return kept;
}

}  // namespace zelvor
