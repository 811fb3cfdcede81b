/*
 * Checks the text forms of a local time and the output path built from them. A stamp runs from
 * year down to second, so names sort by time, and the time one second later gives the next name.
 */
#include "app/output_path.h"

#include <gtest/gtest.h>

#include "declaration/report_period.h"

namespace zelvor {
namespace {

TEST(OutputPathTest, StampsTheDefaultNameWithLeadingZeros) {
  const LocalTime morning{2012, 3, 5, 9, 30, 5};
  EXPECT_EQ("2012_03_05_093005", TimeStamp(morning));
  EXPECT_EQ("2026_12_31_235959", TimeStamp({2026, 12, 31, 23, 59, 59}));
  // Day first and no separators, so 5 March 2012 gives 05032012; swapped day and month would show.
  EXPECT_EQ("05032012", DateText(morning));

  // Without a path, the stamped name goes into a fixed folder.
  EXPECT_EQ("C:\\opz\\xml\\2012_03_05_093005.xml", OutputPath(std::nullopt, morning));
  EXPECT_EQ("2012_03_05_093005.xml", DefaultFileName(morning));
  // A given path comes back as it is, with no folder or extension added; even an empty one counts
  // as given, unlike nullopt.
  EXPECT_EQ("out", OutputPath("out", morning));
  EXPECT_EQ("", OutputPath("", morning));
}

// The name a declaration takes when the name of its second is taken.
TEST(OutputPathTest, TheNextSecondCarriesIntoEveryField) {
  const struct {
    const char* what;
    // Seconds may be 60: 23:59:60 must carry to midnight just as 23:59:59 does.
    LocalTime time;
    const char* next;
  } kCases[] = {
      {"a second", {2012, 3, 5, 9, 30, 5}, "2012_03_05_093006"},
      {"a minute", {2012, 3, 5, 9, 30, 59}, "2012_03_05_093100"},
      {"an hour", {2012, 3, 5, 9, 59, 59}, "2012_03_05_100000"},
      {"a day", {2012, 3, 5, 23, 59, 59}, "2012_03_06_000000"},
      {"April's end", {2026, 4, 30, 23, 59, 59}, "2026_05_01_000000"},
      {"January's 31st", {2026, 1, 30, 23, 59, 59}, "2026_01_31_000000"},
      {"February of a leap year", {2024, 2, 28, 23, 59, 59}, "2024_02_29_000000"},
      {"the leap day's end", {2024, 2, 29, 23, 59, 59}, "2024_03_01_000000"},
      {"February of a common year", {2026, 2, 28, 23, 59, 59}, "2026_03_01_000000"},
      {"1900, no leap year", {1900, 2, 28, 23, 59, 59}, "1900_03_01_000000"},
      {"2000, a leap year", {2000, 2, 28, 23, 59, 59}, "2000_02_29_000000"},
      {"a year", {2026, 12, 31, 23, 59, 59}, "2027_01_01_000000"},
      {"a leap second", {2016, 12, 31, 23, 59, 60}, "2017_01_01_000000"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.next, TimeStamp(NextSecond(c.time))) << c.what;
}

}  // namespace
}  // namespace zelvor
