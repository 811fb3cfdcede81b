// A cell's value read from a field of at most sixteen bytes, the width of
// every usual column of a report, in a few mask tests (text/byte_masks.h):
// the commonest forms only. Whatever these functions leave undecided goes
// to NumericFieldCellValue and TextFieldCellValue, and from them to the
// general path; on what they decide, all three give the same.
#ifndef ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_
#define ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "declaration/cell_value.h"
#include "declaration/cell_value_from_field.h"

namespace zelvor {

// The widest field read here, and how many bytes from a field's first byte
// must be readable (the field's own and those after it) for the reading
// and for a copy of sixteen bytes from any byte of the field.
constexpr std::size_t kShortFieldWidth = 16;
constexpr std::size_t kShortFieldReadable = 2 * kShortFieldWidth;

// The fields of one column, |width| bytes each (at most kShortFieldWidth),
// whose cells follow the rule kRule. A value found points into the field or
// at a constant; sixteen bytes are readable from where it starts.
template <CellRule kRule>
class ShortFields {
 public:
  explicit ShortFields(std::size_t width);

  // NumericFieldCellValue for the field at |field|, deciding: blanks; and,
  // right-aligned after blanks, a number of digits without a leading zero,
  // either whole (at most nine digits, or that followed by ".00") or with
  // exactly two decimals. A minus sign, a leading zero, trailing blanks and
  // a one-character number in a widened column are left undecided.
  FieldCell NumericValue(const char* field, std::string_view* value) const;

  // TextFieldCellValue for the field at |field|, deciding a field without a
  // byte below 0x20 and without '&', '<' and '>' in any column but a date
  // column, where it decides only a blank field (no cell).
  FieldCell TextValue(const char* field, std::string_view* value) const;

 private:
  uint32_t width_;
  uint32_t in_field_;  // one bit for each byte of the field
  uint32_t stop_;      // the bit of the stop before two decimals, or 0
};

extern template class ShortFields<CellRule::kPlain>;
extern template class ShortFields<CellRule::kDate>;
extern template class ShortFields<CellRule::kWidened>;

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_SHORT_FIELD_CELL_VALUE_H_
