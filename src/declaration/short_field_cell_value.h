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
#include <cstring>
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
// whose cells follow the rule kRule. A value found points into the field, at
// a constant or, for a date, into the reading's own room, where it stays
// until the next reading; sixteen bytes are readable from where it starts.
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
  // blanks; and, right-aligned after blanks, at most nine digits without a
  // leading zero, a stop and two digits, the number whole or not. A number
  // without a stop is left undecided, as are the forms WholeNumberValue
  // leaves.
  FieldCell TwoDecimalValue(const char* field, std::string_view* value) const;

  // TextFieldCellValue for the field at |field|, deciding a field without a
  // byte below 0x20, without 0x98 and without '&', '<' and '>' in any column
  // but a date column, where it decides a blank field and eight zeros (no
  // cell) and a field of eight digits, the date written day first.
  FieldCell TextValue(const char* field, std::string_view* value) const;

 private:
  // The field's bytes that are not blanks, one bit each.
  uint32_t Written(const SixteenBytes& bytes) const { return in_field_ & ~MaskEqual(bytes, ' '); }
  // The field's blanks, one bit each.
  uint32_t Blanks(const SixteenBytes& bytes) const { return MaskEqual(bytes, ' ') & in_field_; }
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
  // The bits of the first digit of a whole number (WholeNumberValue) that
  // leave it undecided: with a leading zero there (leading_zeros_, all but
  // the last byte), or at all (long_numbers_: more than nine digits, or in
  // a widened column one digit).
  uint32_t leading_zeros_;
  uint32_t long_numbers_;
  // The same for a number with two decimals (TwoDecimalValue): a leading
  // zero before the last integer digit, and (unusual_firsts_) no integer
  // digit or more than nine.
  uint32_t decimal_leading_zeros_;
  uint32_t unusual_firsts_;
  // A date written day first (TextValue), and the bytes after it.
  mutable char date_[16] = {};
};

// Implementation details follow: the readings are inlined into each
// column's loop.

// Inlined always, so that the loop that makes a ShortFields holds its
// members in registers rather than read them again for every field.
template <CellRule kRule>
[[gnu::always_inline]] inline ShortFields<kRule>::ShortFields(std::size_t width)
    : width_(static_cast<uint32_t>(width)),
      in_field_(LowBits(width_)),
      decimals_(width_ >= 2 ? in_field_ & ~LowBits(width_ - 2) : 0),
      leading_zeros_(width_ >= 1 ? LowBits(width_ - 1) : 0),
      long_numbers_((width_ > short_fields::kSafeIntegerDigits
                         ? LowBits(width_ - short_fields::kSafeIntegerDigits)
                         : 0) |
                    (kRule == CellRule::kWidened && width_ >= 1 ? uint32_t{1} << (width_ - 1) : 0)),
      decimal_leading_zeros_(width_ >= 4 ? LowBits(width_ - 4) : 0),
      unusual_firsts_((width_ >= 3 ? ~LowBits(width_ - 3) : ~uint32_t{0}) |
                      (width_ > short_fields::kSafeIntegerDigits + 3
                           ? LowBits(width_ - 3 - short_fields::kSafeIntegerDigits)
                           : 0)) {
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
  const uint32_t blanks = Blanks(bytes);
  if (blanks == in_field_) return Blank(value);
  // Right-aligned digits: blanks up to the first byte that is not one,
  // digits from there to the field's end.
  const uint32_t first = blanks + 1;  // the bit of the first byte that is not a blank
  if ((blanks & first) != 0 || ((MaskDigits(bytes) | blanks) & in_field_) != in_field_) {
    return FieldCell::kOtherForm;
  }
  const uint32_t begin = LowestBit(first);
  // A leading zero, more digits than always fit, or (widened) one digit.
  if ((first & (long_numbers_ | (MaskEqual(bytes, '0') & leading_zeros_))) != 0) {
    // A benefit code of two digits, "01" to "09": its number widened is
    // itself ("00" gives "01").
    if (kRule != CellRule::kWidened || width_ - begin != 2 || field[begin] != '0') {
      return FieldCell::kOtherForm;
    }
    *value = field[begin + 1] == '0' ? short_fields::BlankValue<kRule>()
                                     : std::string_view(field + begin, 2);
    return FieldCell::kValue;
  }
  *value = std::string_view(field + begin, width_ - begin);
  return FieldCell::kValue;
}

template <CellRule kRule>
FieldCell ShortFields<kRule>::TwoDecimalValue(const char* field, std::string_view* value) const {
  if (kRule == CellRule::kDate) return FieldCell::kNoCell;  // a numeric reading has no text
  const SixteenBytes bytes = LoadSixteen(field);
  // Right-aligned digits but for the stop in its place: blanks up to the
  // first byte that is not one, then each byte in its place's range; a
  // digit before the stop, and no leading zero before another digit. The
  // usual field passes one test.
  const uint32_t blanks = Blanks(bytes);
  const uint32_t first = blanks + 1;  // the bit of the first byte that is not a blank
  const uint32_t zeros = MaskEqual(bytes, '0');
  // Whole or not is taken into account without a branch, by a mask of all
  // ones or all zeros: amounts of both kinds come mixed, and a guess at
  // each would often be wrong.
  const uint32_t whole = 0u - uint32_t{(zeros & decimals_) == decimals_};
  const uint32_t undecided = (blanks & first) |
                             (in_field_ & ~(MaskWithin(bytes, lows_, spans_) | blanks)) |
                             (first & (unusual_firsts_ | (zeros & decimal_leading_zeros_)));
  if (undecided != 0) return blanks == in_field_ ? Blank(value) : FieldCell::kOtherForm;
  const uint32_t begin = LowestBit(first);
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
  if (kRule == CellRule::kDate) {
    // Eight digits, YYYYMMDD, the whole field: "00000000" is no date, and
    // any other is written DDMMYYYY.
    if (width_ != 8 || (MaskDigits(bytes) & in_field_) != in_field_) return FieldCell::kOtherForm;
    if ((MaskEqual(bytes, '0') & in_field_) == in_field_) return FieldCell::kNoCell;
    std::memcpy(date_, field + 6, 2);
    std::memcpy(date_ + 2, field + 4, 2);
    std::memcpy(date_ + 4, field, 4);
    *value = std::string_view(date_, 8);
    return FieldCell::kValue;
  }
  // No control byte or NUL anywhere, so that trimming takes off blanks only;
  // no markup, which would need escaping, and no 0x98, which becomes '?'.
  const uint32_t rewritten = MaskBelow(bytes, 0x20) | MaskEqual(bytes, '&') |
                             MaskEqual(bytes, '<') | MaskEqual(bytes, '>') | MaskEqual(bytes, 0x98);
  if ((rewritten & in_field_) != 0) return FieldCell::kOtherForm;
  const auto begin = LowestBit(written);
  const auto end = static_cast<uint32_t>(32 - std::countl_zero(written));
  *value = std::string_view(field + begin, end - begin);
  return FieldCell::kValue;
}

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_
