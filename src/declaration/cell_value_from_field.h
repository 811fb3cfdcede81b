// A table cell's value read straight from the bytes of its field, for the
// forms in which reports usually hold them: FormatCellValue's result without
// the field reading's copies, the number's round trip through a double, or
// the escaping pass. Any other form is left to the general path (ReadField,
// then FormatCellValue), which these functions are checked against.
#ifndef ZELVOR_DECLARATION_CELL_VALUE_FROM_FIELD_H_
#define ZELVOR_DECLARATION_CELL_VALUE_FROM_FIELD_H_

#include <cstdint>
#include <string_view>

#include "declaration/cell_value.h"

namespace zelvor {

// The text capacity of every cell's field reading: larger than any DBF field
// (a long character field has at most 255 + 256 * 255 bytes), so no reading
// is ever refused for length.
constexpr uint32_t kCellFieldCapacity = 65536;

enum class FieldCell {
  kValue,      // the cell's value is found
  kNoCell,     // FormatCellValue gives no cell
  kOtherForm,  // not decided here: take the general path
};

// Room for a value these functions make rather than find in the field.
using CellValueBuffer = char[8];

// The cell value that FormatCellValue(rule, NumberText(text), "") gives for
// a numeric field whose bytes, NULs included, are |field|. Decided here:
// - in a date column: no cell (a numeric reading has no text);
// - blanks only: "0" ("01" in a widened column);
// - an integer of at most nine digits, optionally followed by ".00", with
//   no leading zero and a minus sign only before a non-zero number other
//   than 999999999: its sign and integer digits;
// - at most thirteen integer digits (no leading zero) with exactly two
//   decimals other than "00": the text as it stands, blanks dropped;
// then widened as FormatCellValue widens a number's text; and in a widened
// column two digits with a leading zero ("00" gives "01", "07" gives "07").
// |value| points into |field| or into |buffer|.
FieldCell NumericFieldCellValue(std::string_view field, CellRule rule, CellValueBuffer& buffer,
                                std::string_view* value);

// The cell value that FormatCellValue(rule, 0.0, text) gives for a field of
// any other type whose bytes, NULs included, are |field| (ReadField's text
// is those bytes when they hold no NUL). Decided here: a field without a
// NUL, shorter than kCellFieldCapacity, whose trimmed text holds no byte below 0x20,
// no 0x98 and no '&', '<' or '>'. A date column takes an eight-byte text (no cell
// when it is all '0') or a blank one (no cell). |value| points into |field|
// or into |buffer|.
FieldCell TextFieldCellValue(std::string_view field, CellRule rule, CellValueBuffer& buffer,
                             std::string_view* value);

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_CELL_VALUE_FROM_FIELD_H_
