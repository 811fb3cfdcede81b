#include "app/output_path.h"

#include <gtest/gtest.h>

#include "declaration/report_period.h"

namespace zelvor {
namespace {

TEST(OutputPathTest, StampsTheDefaultNameWithLeadingZeros) {
  const LocalTime morning{2012, 3, 5, 9, 30, 5};
  EXPECT_EQ("2012_03_05_093005", TimeStamp(morning));
  EXPECT_EQ("2026_12_31_235959", TimeStamp({2026, 12, 31, 23, 59, 59}));
  EXPECT_EQ("05032012", DateText(morning));

  EXPECT_EQ("C:\\opz\\xml\\2012_03_05_093005.xml", OutputPath({"zelvor", "r.dbf"}, morning));
  EXPECT_EQ("out", OutputPath({"zelvor", "r.dbf", "out"}, morning));
  EXPECT_EQ("out", OutputPath({"zelvor", "r.dbf", "out", "more"}, morning));
}

}  // namespace
}  // namespace zelvor
