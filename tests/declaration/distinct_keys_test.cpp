#include "declaration/distinct_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zelvor {
namespace {

TEST(DistinctKeysTest, KeepsOneOfEachKey) {
  // Counts on both sides of one bucket's worth and of many buckets; keys
  // repeated near and far, all alike, and keys that differ only in their
  // top or bottom bits.
  std::mt19937_64 random(5);
  const struct {
    const char* what;
    std::size_t count;
    uint64_t spread;  // keys are 1 to |spread|, or as made below
  } kCases[] = {
      {"none", 0, 10},
      {"one", 1, 10},
      {"all alike", 5000, 1},
      {"a bucket's worth", 511, 300},
      {"just over", 513, 300},
      {"many buckets", 100000, 90000},
      {"a million", 1000000, 700000},
  };
  for (const auto& c : kCases) {
    std::vector<uint64_t> keys(c.count);
    for (uint64_t& key : keys) key = 1 + random() % c.spread;
    std::vector<uint64_t> room(keys.size());
    std::vector<uint64_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    const std::size_t kept = KeepDistinctKeys(keys.data(), keys.size(), room.data());
    ASSERT_EQ(expected.size(), kept) << c.what;
    std::vector<uint64_t> got(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(kept));
    std::sort(got.begin(), got.end());
    ASSERT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << c.what;
  }
  for (const int shift : {0, 50, 60, 63}) {
    std::vector<uint64_t> keys;
    for (uint64_t i = 1; i <= 3000; ++i) {
      const uint64_t low = i % 1000 + 1;
      keys.push_back(low << shift | low);
    }
    std::vector<uint64_t> room(keys.size());
    EXPECT_EQ(1000u, KeepDistinctKeys(keys.data(), keys.size(), room.data())) << shift;
  }
}

}  // namespace
}  // namespace zelvor
