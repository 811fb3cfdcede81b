#include "declaration/short_field_cell_value.h"

#include <bit>

#include "text/byte_masks.h"

namespace zelvor {
namespace {

// Digits that always fit a signed 32-bit integer.
constexpr uint32_t kSafeIntegerDigits = 9;

// The values of a blank field, the number 0: "0", widened "01". Sixteen
// bytes are readable from them, as from a value in a field.
constexpr char kBlankValues[16] = {'0', '1'};

template <CellRule kRule>
std::string_view BlankValue() {
  return std::string_view(kBlankValues, kRule == CellRule::kWidened ? 2 : 1);
}

}  // namespace

template <CellRule kRule>
ShortFields<kRule>::ShortFields(std::size_t width)
    : width_(static_cast<uint32_t>(width)),
      in_field_(LowBits(static_cast<uint32_t>(width))),
      stop_(width >= 4 ? uint32_t{1} << (width - 3) : 0) {}

template <CellRule kRule>
FieldCell ShortFields<kRule>::NumericValue(const char* field, std::string_view* value) const {
  if (kRule == CellRule::kDate) return FieldCell::kNoCell;  // a numeric reading has no text
  const SixteenBytes bytes = LoadSixteen(field);
  const uint32_t written = in_field_ & ~MaskEqual(bytes, ' ');
  if (written == 0) {
    *value = BlankValue<kRule>();
    return FieldCell::kValue;
  }
  // Right-aligned: the written bytes run from the first one to the field's
  // end, and each is a digit or the one stop before two decimals, with a
  // digit before it.
  const uint32_t first_written = written & (0 - written);
  if (written + first_written != in_field_ + 1) return FieldCell::kOtherForm;
  const uint32_t stops = MaskEqual(bytes, '.') & written;
  if ((written & ~(MaskDigits(bytes) | stops)) != 0) return FieldCell::kOtherForm;
  const auto begin = static_cast<uint32_t>(std::countr_zero(written));
  uint32_t integer_end = width_;
  bool whole = true;
  if (stops != 0) {
    if (stops != stop_ || first_written > stop_ >> 1) return FieldCell::kOtherForm;
    integer_end = width_ - 3;
    whole = field[width_ - 2] == '0' && field[width_ - 1] == '0';
  }
  const uint32_t digits = integer_end - begin;
  if (digits > 1 && field[begin] == '0') return FieldCell::kOtherForm;
  if (whole && digits > kSafeIntegerDigits) return FieldCell::kOtherForm;
  const uint32_t end = whole ? integer_end : width_;
  if (kRule == CellRule::kWidened && end - begin < 2) return FieldCell::kOtherForm;
  *value = std::string_view(field + begin, end - begin);
  return FieldCell::kValue;
}

template <CellRule kRule>
FieldCell ShortFields<kRule>::TextValue(const char* field, std::string_view* value) const {
  const SixteenBytes bytes = LoadSixteen(field);
  // No control byte or NUL anywhere, so that trimming takes off blanks only;
  // no markup, which would need escaping.
  const uint32_t rewritten = MaskBelow(bytes, 0x20) | MaskEqual(bytes, '&') |
                             MaskEqual(bytes, '<') | MaskEqual(bytes, '>');
  if ((rewritten & in_field_) != 0) return FieldCell::kOtherForm;
  const uint32_t written = in_field_ & ~MaskEqual(bytes, ' ');
  if (written == 0) {
    if (kRule == CellRule::kDate) return FieldCell::kNoCell;
    *value = BlankValue<kRule>();
    return FieldCell::kValue;
  }
  if (kRule == CellRule::kDate) return FieldCell::kOtherForm;
  const auto begin = static_cast<uint32_t>(std::countr_zero(written));
  const auto end = static_cast<uint32_t>(32 - std::countl_zero(written));
  *value = std::string_view(field + begin, end - begin);
  return FieldCell::kValue;
}

template class ShortFields<CellRule::kPlain>;
template class ShortFields<CellRule::kDate>;
template class ShortFields<CellRule::kWidened>;

}  // namespace zelvor
