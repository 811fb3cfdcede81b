#include "checks/number_rules_check.h"

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "declaration/cell_line_writer.h"
#include "declaration/cell_value.h"
#include "declaration/cell_value_from_field.h"
#include "declaration/short_field_cell_value.h"
#include "text/number_text.h"
#include "text/plain_decimal.h"

namespace zelvor {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of |text| as the numeric fields write it:
// blanks and control codes 9 to 13 skipped, a sign, digits with at most one
// full stop, then an exponent when a digit follows its letter and sign.
// Empty when there is no digit.
std::string DecimalPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool point = false, digit = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (IsDigit(text[i])) {
      digit = true;
    } else {
      break;
    }
    number += text[i];
  }
  if (!digit) return "";
  std::size_t j = i;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    ++j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      number += text.substr(i, j - i);
    }
  }
  return number;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Printed(double x, const char* format) {
  std::vector<char> buffer(512);
  std::snprintf(buffer.data(), buffer.size(), format, x);
  return buffer.data();
}

// Digits, a full stop and two digits, after an optional minus sign.
bool IsTwoDecimalForm(const std::string& text) {
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const std::size_t digits_start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i > digits_start && i + 3 == text.size() && text[i] == '.' && IsDigit(text[i + 1]) &&
         IsDigit(text[i + 2]);
}

std::string CheckTwoDecimals(double x) {
  const std::string text = TwoDecimalText(x);
  if (!std::isfinite(x)) return "";  // no rule; it only has to come back
  if (std::fabs(x) < 1e17) {
    const std::string expected = Printed(x, "%.2f");
    if (text == expected) return "";
    return "TwoDecimalText(" + Printed(x, "%a") + ") is \"" + text + "\", printf gives \"" +
           expected + "\"";
  }
  // Beyond 10^17 every double is whole: its digits and ".00".
  if (IsTwoDecimalForm(text) && SameBits(std::strtod(text.c_str(), nullptr), x) &&
      text.compare(text.size() - 3, 3, ".00") == 0) {
    return "";
  }
  return "TwoDecimalText(" + Printed(x, "%a") + ") is \"" + text + "\"";
}

std::string CheckIntegerText(double x) {
  const int32_t whole = TruncateToInt32(x);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%i", whole);
  char buffer[12];
  if (IntegerText(whole) == expected && IntegerText(whole, buffer) == expected) return "";
  return "IntegerText(" + std::string(expected) + ") is \"" + IntegerText(whole) + "\" or \"" +
         std::string(IntegerText(whole, buffer)) + "\"";
}

// The "C" locale for this thread while it lives, so that strtod and printf
// take and write the full stop whatever the process's locale.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }

 private:
  static locale_t CLocale() {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale;
  }
  locale_t previous_;
};

std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string Shown(const std::optional<std::string>& value) {
  return value ? "\"" + *value + "\"" : "no cell";
}

// A fast path's answer for |bytes| compared with the general path's
// |expected|; empty when it leaves the bytes to the general path.
template <typename FastPath>
std::string CompareFastPath(const char* name, FastPath fast_path, std::string_view bytes,
                            CellRule rule, const std::optional<std::string>& expected) {
  CellValueBuffer buffer;
  std::string_view value;
  std::optional<std::string> found;
  switch (fast_path(bytes, rule, buffer, &value)) {
    case FieldCell::kOtherForm: return "";
    case FieldCell::kNoCell: break;
    case FieldCell::kValue: found = std::string(value); break;
  }
  if (found == expected) return "";
  return std::string(name) + " of \"" + std::string(bytes) + "\" (rule " +
         std::to_string(static_cast<int>(rule)) + ") gives " + Shown(found) +
         ", the general path " + Shown(expected);
}

// The short-field readings of |bytes| (at most kShortFieldWidth of them),
// in a record whose other bytes are digits, against the general path's
// |numeric| and |text| cells.
template <CellRule kRule>
std::string CompareShortFields(std::string_view bytes, const std::optional<std::string>& numeric,
                               const std::optional<std::string>& text) {
  char record[kShortFieldWidth + kShortFieldReadable];
  std::memset(record, '0', sizeof record);
  std::memcpy(record + kShortFieldWidth, bytes.data(), bytes.size());
  const char* const field = record + kShortFieldWidth;
  const auto check = [&](const char* name, auto read, const std::optional<std::string>& expected) {
    return CompareFastPath(name, [&](std::string_view, CellRule, CellValueBuffer&,
                                     std::string_view* value) { return read(field, value); },
                           bytes, kRule, expected);
  };
  const ShortFields<kRule> fields(bytes.size());
  std::string problem = check("ShortFields::WholeNumberValue",
                              [&](const char* f, std::string_view* v) {
                                return fields.WholeNumberValue(f, v);
                              },
                              numeric);
  if (problem.empty() && bytes.size() >= 4) {
    problem = check("ShortFields::TwoDecimalValue",
                    [&](const char* f, std::string_view* v) { return fields.TwoDecimalValue(f, v); },
                    numeric);
  }
  if (problem.empty()) {
    problem = check("ShortFields::TextValue",
                    [&](const char* f, std::string_view* v) { return fields.TextValue(f, v); },
                    text);
  }
  if (!problem.empty()) return problem;
  return "";
}

std::string CompareShortFields(std::string_view bytes, CellRule rule,
                               const std::optional<std::string>& numeric,
                               const std::optional<std::string>& text) {
  if (bytes.size() > kShortFieldWidth) return "";
  switch (rule) {
    case CellRule::kPlain: return CompareShortFields<CellRule::kPlain>(bytes, numeric, text);
    case CellRule::kDate: return CompareShortFields<CellRule::kDate>(bytes, numeric, text);
    case CellRule::kWidened: return CompareShortFields<CellRule::kWidened>(bytes, numeric, text);
  }
  return "";
}

// The bytes as a numeric field and as a text field, read the fast way
// (cell_value_from_field.h, short_field_cell_value.h, ReadPlainInteger) and the general way
// (ReadField's number and text, then FormatCellValue or TruncateToInt32).
std::string CheckFieldFastPaths(std::string_view bytes) {
  const std::string_view text = UpToNul(bytes);
  for (const CellRule rule : {CellRule::kPlain, CellRule::kDate, CellRule::kWidened}) {
    const std::optional<std::string> numeric = FormatCellValue(rule, NumberText(text), "");
    const std::optional<std::string> general_text =
        text.size() >= kCellFieldCapacity ? FormatCellValue(rule, kNoValue, "")
                                          : FormatCellValue(rule, 0.0, text);
    for (std::string problem :
         {CompareFastPath("NumericFieldCellValue", NumericFieldCellValue, bytes, rule, numeric),
          CompareFastPath("TextFieldCellValue", TextFieldCellValue, bytes, rule, general_text),
          CompareShortFields(bytes, rule, numeric, general_text)}) {
      if (!problem.empty()) return problem;
    }
  }
  int32_t row_number = 0;
  if (ReadPlainInteger(bytes, &row_number) && row_number != TruncateToInt32(NumberText(text))) {
    return "ReadPlainInteger of \"" + std::string(bytes) + "\" gives " + std::to_string(row_number);
  }
  // The next row's number text, advanced from this one's.
  if (row_number >= 0 && row_number < INT32_MAX) {
    RowNumberText advanced = MakeRowNumberText(row_number);
    const RowNumberText next = MakeRowNumberText(row_number + 1);
    if (AdvanceRowNumberText(&advanced) &&
        std::string_view(advanced.bytes, advanced.size) != std::string_view(next.bytes, next.size)) {
      return "AdvanceRowNumberText of " + std::to_string(row_number) + " gives " +
             std::string(advanced.bytes, advanced.size);
    }
  }
  return "";
}

}  // namespace

std::string CheckNumberRules(std::string_view bytes) {
  if (std::string problem = CheckFieldFastPaths(bytes); !problem.empty()) return problem;
  const CLocaleScope c_locale;
  const std::string prefix = DecimalPrefix(bytes);
  const double expected = prefix.empty() ? 0.0 : std::strtod(prefix.c_str(), nullptr);
  const double value = NumberText(bytes);
  if (!SameBits(value, expected)) {
    return "NumberText of \"" + std::string(bytes) + "\" is " + Printed(value, "%a") +
           ", strtod of \"" + prefix + "\" gives " + Printed(expected, "%a");
  }

  std::vector<double> values = {value, value / 100, std::nearbyint(value * 100) / 100 + 0.005};
  if (bytes.size() >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, bytes.data(), sizeof raw);
    values.push_back(raw);
  }
  for (double x : values) {
    if (std::string problem = CheckTwoDecimals(x); !problem.empty()) return problem;
    if (std::string problem = CheckIntegerText(x); !problem.empty()) return problem;
  }
  return "";
}

}  // namespace zelvor
