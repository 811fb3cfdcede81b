#include "declaration/cell_value.h"

#include <algorithm>

#include "text/char_range.h"
#include "text/number_text.h"
#include "text/trim.h"

namespace zelvor {
namespace {

// Bytes a declaration cannot carry in any form: the control characters
// below the space other than tab, LF and CR, which XML 1.0 forbids, and
// 0x98, which is no character of Windows-1251 and which strict readers
// refuse as an encoding error.
bool IsForbiddenInXml(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x98;
}

bool NeedsRewriting(char c) { return c == '&' || c == '<' || c == '>' || IsForbiddenInXml(c); }

// A report's texts are data, not markup: the declaration stays well-formed
// whatever a field holds. A forbidden byte becomes '?', as a character the
// code page lacks does.
std::string EscapedForXml(std::string_view value) {
  std::string escaped;
  if (std::none_of(value.begin(), value.end(), NeedsRewriting)) {
    escaped.assign(value);
    return escaped;
  }
  escaped.reserve(value.size() + 16);
  for (const char c : value) {
    switch (c) {
      case '&': escaped.append("&amp;"); break;
      case '<': escaped.append("&lt;"); break;
      case '>': escaped.append("&gt;"); break;
      default: escaped.push_back(IsForbiddenInXml(c) ? '?' : c);
    }
  }
  return escaped;
}

bool IsZerosOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// Day, month, year from year, month, day: characters 7-8, 5-6, then 1-4.
std::string DayFirstDate(std::string_view text) {
  std::string date;
  date.append(CharRange(text, 7, 2)).append(CharRange(text, 5, 2)).append(CharRange(text, 1, 4));
  return date;
}

std::string NumberValue(double number) {
  const int32_t whole = TruncateToInt32(number);
  return number == whole ? IntegerText(whole) : TwoDecimalText(number);
}

}  // namespace

CellRule CellRuleOf(std::string_view element) {
  if (element == "T1RXXXXG06D" || element == "T1RXXXXG07D") return CellRule::kDate;
  if (element == "T1RXXXXG08") return CellRule::kWidened;
  return CellRule::kPlain;
}

std::optional<std::string> FormatCellValue(CellRule rule, double number, std::string_view text) {
  const bool date = rule == CellRule::kDate;
  const std::string_view trimmed = Trim(text);
  if (!trimmed.empty()) {
    if (!date) return EscapedForXml(trimmed);
    if (IsZerosOnly(trimmed)) return std::nullopt;  // "00000000": no date
    return EscapedForXml(DayFirstDate(trimmed));
  }
  if (date || number == kNoValue) return std::nullopt;

  std::string value = NumberValue(number);  // digits, a sign and a point: nothing to escape
  if (rule == CellRule::kWidened) {
    if (value == "0") value = "01";
    if (value.size() < 2) value.insert(0, 1, '0');
  }
  return value;
}

}  // namespace zelvor
