// What the general path makes of a field's bytes, for tests that check a
// faster reading against it, and the field texts those tests sweep.
#ifndef ZELVOR_TESTS_SUPPORT_CELL_PATHS_H_
#define ZELVOR_TESTS_SUPPORT_CELL_PATHS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration/cell_value.h"

namespace zelvor::testing {

// The cell of a numeric field of these bytes: ReadField's number (NumberText
// of the bytes up to the first NUL), then FormatCellValue.
std::optional<std::string> GeneralNumericCell(std::string_view bytes, CellRule rule);

// The cell of a field of any other type: ReadField's text (refused when it
// reaches kCellFieldCapacity), then FormatCellValue.
std::optional<std::string> GeneralTextCell(std::string_view bytes, CellRule rule);

// Every text of up to |length| bytes made of |alphabet|.
std::vector<std::string> AllTexts(std::string_view alphabet, std::size_t length);

}  // namespace zelvor::testing

#endif  // ZELVOR_TESTS_SUPPORT_CELL_PATHS_H_
