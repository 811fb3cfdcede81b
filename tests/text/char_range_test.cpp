/*
 * Checks a substring function that counts positions from 1 and gives a shorter or empty result
 * where the text runs out.
 */
#include "text/char_range.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(CharRangeTest, TakesAtMostCountCharactersFromAPosition) {
  // "265" from 3 for 2 finds only "5"; a zero or negative count gives nothing.
  const struct { std::string_view text; std::size_t position; int count; std::string_view expected; }
      kCases[] = {
          {"2650", 1, 2, "26"},  {"2650", 3, 2, "50"}, {"265", 3, 2, "5"}, {"26", 3, 2, ""},
          {"", 1, 2, ""},        {"abc", 1, 0, ""},    {"abc", 1, -1, ""}, {"abc", 4, 1, ""},
          {"20120315", 7, 2, "15"}, {"201203", 5, 2, "03"},
      };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, CharRange(c.text, c.position, c.count))
        << c.text << " " << c.position << " " << c.count;
  }
}

}  // namespace
}  // namespace zelvor
