#include "declaration/cell_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelvor {
namespace {

constexpr const char* kAmount = "T1RXXXXG03";
constexpr const char* kTaxpayer = "T1RXXXXG02";
constexpr const char* kHired = "T1RXXXXG06D";
constexpr const char* kFired = "T1RXXXXG07D";
constexpr const char* kBenefit = "T1RXXXXG08";

TEST(CellValueTest, FollowsEveryRuleOfTheCellValue) {
  const std::optional<std::string> kNoCell;
  const struct {
    const char* what;
    const char* element;
    double number;
    const char* text;
    std::optional<std::string> expected;
  } kCases[] = {
      // Numbers: whole ones within 32 bits as integers, others with two decimals.
      {"whole", kAmount, 1500.00, "", "1500"},
      {"zero", kAmount, 0.0, "", "0"},
      {"negative whole", kAmount, -3.0, "", "-3"},
      {"largest 32-bit", kAmount, 2147483647.0, "", "2147483647"},
      {"smallest 32-bit", kAmount, -2147483648.0, "", "-2147483648"},
      {"whole beyond 32 bits", kAmount, 3000000000.0, "", "3000000000.00"},
      {"just beyond 32 bits", kAmount, 2147483648.0, "", "2147483648.00"},
      {"fraction", kAmount, 1234.5, "", "1234.50"},
      {"half goes to even, down", kAmount, 0.125, "", "0.12"},
      {"half goes to even, up", kAmount, 0.375, "", "0.38"},
      {"binary value below the half", kAmount, 2.675, "", "2.67"},
      {"binary value below the half, 1.005", kAmount, 1.005, "", "1.00"},
      {"negative rounding to zero keeps its sign", kAmount, -0.004, "", "-0.00"},
      {"NoValue is no cell", kAmount, kNoValue, "", kNoCell},
      {"NoValue is no cell in the benefit column", kBenefit, kNoValue, "", kNoCell},
      // Texts: trimmed, otherwise unchanged whatever they hold.
      {"number-like text kept as it stands", kAmount, 0.0, " 1234.5 ", "1234.5"},
      {"control codes trimmed", kTaxpayer, 0.0, "\t\x01" "AB 12\r\n", "AB 12"},
      {"blank non-numeric field gives its number 0", kTaxpayer, 0.0, "    ", "0"},
      // The benefit column widens values made from numbers only.
      {"benefit 1", kBenefit, 1.0, "", "01"},
      {"benefit 0 becomes 01", kBenefit, 0.0, "", "01"},
      {"benefit 7", kBenefit, 7.0, "", "07"},
      {"benefit 12", kBenefit, 12.0, "", "12"},
      {"benefit 1.5", kBenefit, 1.5, "", "1.50"},
      {"benefit -1 has two characters", kBenefit, -1.0, "", "-1"},
      {"benefit blank text", kBenefit, 0.0, "  ", "01"},
      {"benefit text not widened", kBenefit, 0.0, "1", "1"},
      // Date columns: positions 7-8, 5-6, 1-4; blank gives no cell.
      {"date", kHired, 0.0, "20120315", "15032012"},
      {"date in the other column", kFired, 0.0, " 20120315 ", "15032012"},
      {"seven characters", kHired, 0.0, "2012031", "1032012"},
      {"six characters", kHired, 0.0, "201203", "032012"},
      {"not a date, positions only", kFired, 0.0, "15.03.2012", "203.15.0"},
      {"blank date", kHired, 0.0, "        ", kNoCell},
      {"numeric date column", kFired, 20120315.0, "", kNoCell},
      // A report value is data: markup characters are escaped.
      {"escaped", kTaxpayer, 0.0, "A&B<C>", "A&amp;B&lt;C&gt;"},
      {"escaped after the rearrangement", kHired, 0.0, "<a>&1234", "3412&lt;a&gt;&amp;"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, FormatCellValue(c.element, c.number, c.text)) << c.what;
  }
}

}  // namespace
}  // namespace zelvor
