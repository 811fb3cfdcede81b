#include "declaration/cell_value_from_field.h"

#include <cstring>

#include "text/byte_words.h"
#include "text/plain_decimal.h"

namespace zelvor {
namespace {

// Digits of a whole number that always fit a signed 32-bit integer, and
// digits that a double holds exactly with two decimals added.
constexpr std::size_t kSafeIntegerDigits = 9;
constexpr std::size_t kSafeDigitsBeforeTwoDecimals = 13;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// True when a byte of |text| is one that FormatCellValue rewrites (markup, a
// control byte or 0x98), or a tab, CR or LF, which it keeps but which are left to
// it. Eight bytes are tested at a time.
bool HasRewrittenByte(std::string_view text) {
  const auto rewritten = [](uint64_t word) {
    return AnyByteBelow(word, 0x20) | AnyByteEqual(word, '&') | AnyByteEqual(word, '<') |
           AnyByteEqual(word, '>') | AnyByteEqual(word, 0x98);
  };
  const char* p = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    // Words at either end cover every byte of up to 16; longer texts go on.
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      if (rewritten(LoadWord(p + i))) return true;
    }
    return rewritten(LoadWord(p + size - 8)) != 0;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c == '&' || c == '<' || c == '>' || c == 0x98) return true;
  }
  return false;
}

// True when the bytes from |begin| to |end| are digits, at least one. When
// eight bytes of the field lie before |end| (from |field| on) they are
// tested as one word, those before |begin| counted as digits.
bool AreDigits(const char* field, const char* begin, const char* end) {
  const auto count = static_cast<std::size_t>(end - begin);
  if (count == 0) return false;
  if (count <= 8 && end - field >= 8) {
    const uint64_t others = count == 8 ? 0 : ~uint64_t{0} >> (8 * count);  // the bytes before |begin|
    return AllDigits((LoadWord(end - 8) & ~others) | (EachByte('0') & others));
  }
  for (const char* p = begin; p < end; ++p) {
    if (!IsDigit(*p)) return false;
  }
  return true;
}

// A number's text in a widened column: "0" becomes "01", one character gets
// a '0' before it.
std::string_view Widened(std::string_view text, CellValueBuffer& buffer) {
  if (text.size() >= 2) return text;
  buffer[0] = '0';
  buffer[1] = text[0] == '0' ? '1' : text[0];
  return std::string_view(buffer, 2);
}

std::string_view Between(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Sets |text| to the integer text of a whole number written as |start| to
// |end| (a sign, then |digit_count| digits without a leading zero): the same
// bytes. False when the general path is needed: more digits than always
// fit, minus zero (written "0") and kNoValue (no cell).
bool WholeNumberText(const char* start, const char* end, std::size_t digit_count,
                     std::string_view* text) {
  if (digit_count > kSafeIntegerDigits) return false;
  if (*start == '-' && (Between(start, end) == "-0" || Between(start, end) == "-999999999")) {
    return false;
  }
  *text = Between(start, end);
  return true;
}

}  // namespace

FieldCell NumericFieldCellValue(std::string_view field, CellRule rule, CellValueBuffer& buffer,
                                std::string_view* value) {
  if (rule == CellRule::kDate) return FieldCell::kNoCell;  // its text is always empty
  const char* p = SkipSpaces(field.data(), field.data() + field.size());
  const char* end = field.data() + field.size();
  while (end > p && end[-1] == ' ') --end;
  std::string_view text = "0";  // blanks: NumberText gives 0.0
  if (p < end) {
    const char* const start = p;
    if (*p == '-') ++p;
    // Exactly two decimals, or none.
    const bool decimals = end - p >= 4 && end[-3] == '.';
    const char* const integer_end = decimals ? end - 3 : end;
    if (!AreDigits(field.data(), p, integer_end)) return FieldCell::kOtherForm;
    if (decimals && !(IsDigit(end[-2]) && IsDigit(end[-1]))) return FieldCell::kOtherForm;
    const auto digit_count = static_cast<std::size_t>(integer_end - p);
    if (digit_count > 1 && *p == '0') {
      // A leading zero is left to the general path, but for a benefit code
      // written "01" to "09" (or "00"): its number widened is "01" to "09".
      const bool benefit_code = rule == CellRule::kWidened && start == p && !decimals &&
                                digit_count == 2;
      if (!benefit_code) return FieldCell::kOtherForm;
      *value = p[1] == '0' ? std::string_view("01") : Between(p, end);
      return FieldCell::kValue;
    }
    if (!decimals || (end[-2] == '0' && end[-1] == '0')) {
      if (!WholeNumberText(start, integer_end, digit_count, &text)) return FieldCell::kOtherForm;
    } else {
      // Hundredths other than whole: the double nearest to them rounds back
      // to the same two decimals, and it is never whole.
      if (digit_count > kSafeDigitsBeforeTwoDecimals) return FieldCell::kOtherForm;
      text = Between(start, end);
    }
  }
  *value = rule == CellRule::kWidened ? Widened(text, buffer) : text;
  return FieldCell::kValue;
}

FieldCell TextFieldCellValue(std::string_view field, CellRule rule, CellValueBuffer& buffer,
                             std::string_view* value) {
  if (field.size() >= kCellFieldCapacity) return FieldCell::kOtherForm;
  // Trimmed as Trim trims. A NUL ends the field's text, so a field holding
  // one, and any byte FormatCellValue rewrites, is left to the general path.
  const char* begin = SkipSpaces(field.data(), field.data() + field.size());
  const char* end = field.data() + field.size();
  while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20) {
    if (end[-1] == '\0') return FieldCell::kOtherForm;
    --end;
  }
  const std::string_view trimmed = Between(begin, end);
  if (HasRewrittenByte(trimmed)) return FieldCell::kOtherForm;
  if (rule == CellRule::kDate) {
    if (trimmed.empty() || trimmed == "00000000") return FieldCell::kNoCell;
    if (trimmed.size() != 8) return FieldCell::kOtherForm;
    // Characters 7-8, 5-6, then 1-4.
    std::memcpy(buffer, trimmed.data() + 6, 2);
    std::memcpy(buffer + 2, trimmed.data() + 4, 2);
    std::memcpy(buffer + 4, trimmed.data(), 4);
    *value = std::string_view(buffer, 8);
    return FieldCell::kValue;
  }
  if (trimmed.empty()) {  // the number 0.0 that a blank text field reads as
    *value = rule == CellRule::kWidened ? "01" : "0";
    return FieldCell::kValue;
  }
  *value = trimmed;
  return FieldCell::kValue;
}

}  // namespace zelvor
