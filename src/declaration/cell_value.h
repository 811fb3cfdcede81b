// The value of one table cell, made from one field reading of the report.
#ifndef ZELVOR_DECLARATION_CELL_VALUE_H_
#define ZELVOR_DECLARATION_CELL_VALUE_H_

#include <optional>
#include <string>
#include <string_view>

namespace zelvor {

// Preset into the number before each cell reading: a number still equal to
// it after the reading, with an empty text, means the column is missing (a
// numeric field holding exactly this number is taken the same way).
constexpr double kNoValue = -999999999.0;

// The rule of a cell element of its own, looked up once for a whole column:
// the date columns "T1RXXXXG06D" and "T1RXXXXG07D", the widened benefit
// column "T1RXXXXG08", and every other column.
enum class CellRule { kPlain, kDate, kWidened };
CellRule CellRuleOf(std::string_view element);

// The value of a cell whose rule is |rule| for a field reading of |number|
// and |text|, or nullopt for no cell:
// - A text that is not blank once trimmed (bytes 0x20 and lower dropped at
//   either end) is the value as it stands, whatever the field type. In a
//   date column its characters 7-8, 5-6 and 1-4 are put in that order
//   ("20120315" gives "15032012"; positions only, a short text gives what
//   it has), and a text made of '0' characters only ("00000000", the empty
//   date of many writers) gives no cell.
// - Otherwise a date column gives no cell, and so does kNoValue.
// - Otherwise a whole number within the signed 32-bit range gives its
//   integer text ("1500"), any other number its two-decimal text
//   ("1234.50"). In a widened column such a value gets two characters:
//   "0" becomes "01", "7" becomes "07".
// The value is XML content: '&', '<' and '>' are written as "&amp;",
// "&lt;" and "&gt;", and a byte XML 1.0 cannot carry (0x00-0x08, 0x0B,
// 0x0C, 0x0E-0x1F) as '?'; tab, CR and LF stay.
std::optional<std::string> FormatCellValue(CellRule rule, double number, std::string_view text);

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_CELL_VALUE_H_
