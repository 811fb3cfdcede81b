// A cell's value read from a field of at most sixteen bytes, the width of
// every usual column of a report, in a few mask tests (text/byte_masks.h):
// the commonest forms only. Whatever these functions leave undecided goes
// to NumericFieldCellValue and TextFieldCellValue, and from them to the
// general path; on what they decide, all three give the same.
#ifndef ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_
#define ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "declaration/cell_value.h"
#include "declaration/cell_value_from_field.h"
#include "text/byte_masks.h"

namespace zelvor {

// The widest field read here, and how many bytes from a field's first byte
// must be readable (the field's own and those after it) for the reading
// and for a copy of sixteen bytes from any byte of the field.
constexpr std::size_t kShortFieldWidth = 16;
constexpr std::size_t kShortFieldReadable = 2 * kShortFieldWidth;

// Constants of the readings below.
namespace short_fields {

// Digits that always fit a signed 32-bit integer.
inline constexpr uint32_t kSafeIntegerDigits = 9;

// The values of a blank field, the number 0: "0", widened "01". Sixteen
// bytes are readable from them, as from a value in a field.
inline constexpr char kBlankValues[16] = {'0', '1'};

template <CellRule kRule>
inline std::string_view BlankValue() {
  return std::string_view(kBlankValues, kRule == CellRule::kWidened ? 2 : 1);
}

}  // namespace short_fields

// The fields of one column, |width| bytes each (at most kShortFieldWidth),
// whose cells follow the rule kRule. A value found points into the field or
// at a constant; sixteen bytes are readable from where it starts.
template <CellRule kRule>
class ShortFields {
 public:
  explicit ShortFields(std::size_t width);

  // NumericFieldCellValue for the field at |field|, deciding: blanks; and,
  // right-aligned after blanks, at most nine digits without a leading zero
  // (but for two digits in a widened column). A minus sign, a stop, trailing
  // blanks and a one-character number in a widened column are left
  // undecided.
  FieldCell WholeNumberValue(const char* field, std::string_view* value) const;

  // NumericFieldCellValue for the field at |field|, in a column whose
  // numbers are written with two decimals (|width| at least four), deciding:
  // blanks; and, right-aligned after blanks, digits without a leading zero,
  // a stop and two digits, the number whole (at most nine digits before
  // ".00") or not. A number without a stop is left undecided, as are the
  // forms WholeNumberValue leaves.
  FieldCell TwoDecimalValue(const char* field, std::string_view* value) const;

  // TextFieldCellValue for the field at |field|, deciding a field without a
  // byte below 0x20, without 0x98 and without '&', '<' and '>' in any column but a date
  // column, where it decides only a blank field (no cell).
  FieldCell TextValue(const char* field, std::string_view* value) const;

 private:
  // The field's bytes that are not blanks, one bit each.
  uint32_t Written(const SixteenBytes& bytes) const { return in_field_ & ~MaskEqual(bytes, ' '); }
  // True when |written| runs from its first byte to the field's end.
  bool RunsToEnd(uint32_t written) const {
    return written + (written & (0 - written)) == in_field_ + 1;
  }
  // Sets |value| to a blank field's value.
  static FieldCell Blank(std::string_view* value) {
    *value = short_fields::BlankValue<kRule>();
    return FieldCell::kValue;
  }

  // The bytes each place of a right-aligned number with two decimals may
  // hold: a digit ('0' and nine more), or in the place of the stop the stop
  // alone.
  SixteenBytes lows_;
  SixteenBytes spans_;
  uint32_t width_;
  uint32_t in_field_;  // one bit for each byte of the field
  uint32_t decimals_;  // the bits of its last two bytes
};

// Implementation details follow: the readings are inlined into each
// column's loop.

template <CellRule kRule>
ShortFields<kRule>::ShortFields(std::size_t width)
    : width_(static_cast<uint32_t>(width)),
      in_field_(LowBits(width_)),
      decimals_(width_ >= 2 ? in_field_ & ~LowBits(width_ - 2) : 0) {
  for (uint32_t i = 0; i < 16; ++i) {
    const bool stop = i + 3 == width_;
    lows_.bytes[i] = stop ? '.' : '0';
    spans_.bytes[i] = stop ? 0 : 9;
  }
}

template <CellRule kRule>
FieldCell ShortFields<kRule>::WholeNumberValue(const char* field, std::string_view* value) const {
  if (kRule == CellRule::kDate) return FieldCell::kNoCell;  // a numeric reading has no text
  const SixteenBytes bytes = LoadSixteen(field);
  const uint32_t written = Written(bytes);
  if (written == 0) return Blank(value);
  // Right-aligned digits.
  if (!RunsToEnd(written) || (written & ~MaskDigits(bytes)) != 0) return FieldCell::kOtherForm;
  const auto begin = static_cast<uint32_t>(std::countr_zero(written));
  const uint32_t digits = width_ - begin;
  if (digits > 1 && field[begin] == '0') {
    // A benefit code of two digits, "01" to "09": its number widened is
    // itself ("00" gives "01").
    if (kRule != CellRule::kWidened || digits != 2) return FieldCell::kOtherForm;
    *value = field[begin + 1] == '0' ? short_fields::BlankValue<kRule>()
                                     : std::string_view(field + begin, 2);
    return FieldCell::kValue;
  }
  if (digits > short_fields::kSafeIntegerDigits) return FieldCell::kOtherForm;
  if (kRule == CellRule::kWidened && digits < 2) return FieldCell::kOtherForm;
  *value = std::string_view(field + begin, digits);
  return FieldCell::kValue;
}

template <CellRule kRule>
FieldCell ShortFields<kRule>::TwoDecimalValue(const char* field, std::string_view* value) const {
  if (kRule == CellRule::kDate) return FieldCell::kNoCell;  // a numeric reading has no text
  const SixteenBytes bytes = LoadSixteen(field);
  const uint32_t written = Written(bytes);
  if (written == 0) return Blank(value);
  // Right-aligned digits but for the stop in its place, with a digit before
  // the stop and no leading zero.
  if (!RunsToEnd(written) || (written & ~MaskWithin(bytes, lows_, spans_)) != 0) {
    return FieldCell::kOtherForm;
  }
  const uint32_t first_written = written & (0 - written);
  const uint32_t last_integer_digit = uint32_t{1} << (width_ - 4);
  if (first_written > last_integer_digit) return FieldCell::kOtherForm;
  const auto begin = static_cast<uint32_t>(std::countr_zero(written));
  if (first_written != last_integer_digit && field[begin] == '0') return FieldCell::kOtherForm;
  const uint32_t integer_end = width_ - 3;
  // Whole or not is taken into account without a branch, by a mask of all
  // ones or all zeros: amounts of both kinds come mixed, and a guess at
  // each would often be wrong.
  const uint32_t whole = 0u - uint32_t{(MaskEqual(bytes, '0') & decimals_) == decimals_};
  if (((integer_end - begin) & whole) > short_fields::kSafeIntegerDigits) return FieldCell::kOtherForm;
  const uint32_t end = width_ - (3 & whole);
  if (kRule == CellRule::kWidened && end - begin < 2) return FieldCell::kOtherForm;
  *value = std::string_view(field + begin, end - begin);
  return FieldCell::kValue;
}

template <CellRule kRule>
FieldCell ShortFields<kRule>::TextValue(const char* field, std::string_view* value) const {
  const SixteenBytes bytes = LoadSixteen(field);
  // A field of digits only, a taxpayer number's usual form, is its value.
  if (kRule != CellRule::kDate && (MaskDigits(bytes) & in_field_) == in_field_ && width_ != 0) {
    *value = std::string_view(field, width_);
    return FieldCell::kValue;
  }
  const uint32_t written = Written(bytes);
  if (written == 0) return kRule == CellRule::kDate ? FieldCell::kNoCell : Blank(value);
  if (kRule == CellRule::kDate) return FieldCell::kOtherForm;
  // No control byte or NUL anywhere, so that trimming takes off blanks only;
  // no markup, which would need escaping, and no 0x98, which becomes '?'.
  const uint32_t rewritten = MaskBelow(bytes, 0x20) | MaskEqual(bytes, '&') |
                             MaskEqual(bytes, '<') | MaskEqual(bytes, '>') |
                             MaskEqual(bytes, 0x98);
  if ((rewritten & in_field_) != 0) return FieldCell::kOtherForm;
  const auto begin = static_cast<uint32_t>(std::countr_zero(written));
  const auto end = static_cast<uint32_t>(32 - std::countl_zero(written));
  *value = std::string_view(field + begin, end - begin);
  return FieldCell::kValue;
}

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_
