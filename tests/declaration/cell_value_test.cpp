/*
 * Runs one table of columns, numbers and texts through CellRuleOf and FormatCellValue and compares
 * each result with the expected cell text or with no cell. The element name selects the rule; the
 * text supplies the value unless it is blank after trimming, when the number does, except that a
 * blank date gives no cell. Rows that combine steps also fix their order: trimming comes first,
 * then the date rearrangement, and escaping last.
 */
#include "declaration/cell_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace zelvor {
namespace {

// Stands for a column without a special rule: 1500.00 becomes 1500, and 1234.5 becomes 1234.50.
constexpr const char* kAmount = "T1RXXXXG03";
// Also without a special rule, which shows that zeros mean no cell only in date columns: 00000000
// stays as it is here.
constexpr const char* kTaxpayer = "T1RXXXXG02";
// The two date columns share their cases between them, so a name that CellRuleOf failed to
// recognise as a date would fail some row.
constexpr const char* kHired = "T1RXXXXG06D";
constexpr const char* kFired = "T1RXXXXG07D";
// Widening goes by length and not by sign: the number 1 gives 01, but -1 already has two
// characters and stays. A text of 1 stays 1.
constexpr const char* kBenefit = "T1RXXXXG08";

TEST(CellValueTest, FollowsEveryRuleOfTheCellValue) {
  using std::literals::string_view_literals::operator""sv;
  // An empty optional means no cell at all, which is not equal to a cell with an empty text.
  const std::optional<std::string> kNoCell;
  const struct {
    const char* what;
    const char* element;
    // Counts only when the text is blank: in the row with the text 1234.5 between blanks, the 0.0
    // here has no effect. The values 0.125 and 0.375 are exact in binary and so are true ties,
    // while 2.675 is held slightly below its decimal value and gives 2.67.
    double number;
    // A view and not a C string, so that the row with a NUL between A and B passes all three
    // bytes.
    std::string_view text;
    // For dates, count positions in the trimmed text: 15.03.2012 has 20 at 7-8, 3 and a stop at
    // 5-6, and 15.0 at 1-4, giving 203.15.0. Positions 9 and 10 are dropped, and a short text
    // gives what it has.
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
      // A date of zeros only is the empty date of many writers: no cell.
      {"zero date", kHired, 0.0, "00000000", kNoCell},
      {"zero date, trimmed", kFired, 0.0, " 0000\r\n", kNoCell},
      {"one zero", kFired, 0.0, "0", kNoCell},
      {"a date with one digit besides zeros", kHired, 0.0, "00000001", "01000000"},
      {"zeros in a column other than a date", kTaxpayer, 0.0, "00000000", "00000000"},
      {"zeros in the benefit column, unwidened", kBenefit, 0.0, "00", "00"},
      // A report value is data: markup characters are escaped.
      {"escaped", kTaxpayer, 0.0, "A&B<C>", "A&amp;B&lt;C&gt;"},
      {"escaped after the rearrangement", kHired, 0.0, "<a>&1234", "3412&lt;a&gt;&amp;"},
      // Control bytes XML 1.0 cannot carry become '?'; tab, CR and LF stay.
      {"each forbidden control byte", kTaxpayer, 0.0,
       "A\x01\x02\x03\x04\x05\x06\x07\x08" "B\x0B\x0C" "C\x0E\x0F\x10\x11\x12\x13\x14\x15"
       "\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F" "D",
       "A????????B??C??????????????????D"},
      {"tab, CR and LF inside stay", kTaxpayer, 0.0, "A\tB\rC\nD", "A\tB\rC\nD"},
      {"NUL inside", kTaxpayer, 0.0, "A\0B"sv, "A?B"},
      {"control bytes at the ends are trimmed first", kTaxpayer, 0.0, "\x01\x02" "A\x02" "B\x1F",
       "A?B"},
      {"control byte and markup together", kAmount, 0.0, "<\x01&\x7F", "&lt;?&amp;\x7F"},
      {"control byte in a date", kHired, 0.0, "2012\x01" "315", "15?32012"},
      {"control byte in the benefit column", kBenefit, 0.0, "1\x1B" "2", "1?2"},
      // Byte 0x98 is no character of Windows-1251: strict readers refuse it.
      {"byte 0x98 inside and at the end", kTaxpayer, 0.0, "\x98" "A\x98" "B\x98", "?A?B?"},
      {"byte 0x98 beside the bytes around it", kTaxpayer, 0.0, "\x97\x98\x99", "\x97?\x99"},
      {"byte 0x98 in a date", kHired, 0.0, "2012\x98" "315", "15?32012"},
  };
  for (const auto& c : kCases) {
    // Compares presence as well as text, so a cell where none is expected fails too.
    EXPECT_EQ(c.expected, FormatCellValue(CellRuleOf(c.element), c.number, c.text)) << c.what;
  }
}

}  // namespace
}  // namespace zelvor
