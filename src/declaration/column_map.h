// The fixed tables that tie report columns to declaration elements.
#ifndef ZELVOR_DECLARATION_COLUMN_MAP_H_
#define ZELVOR_DECLARATION_COLUMN_MAP_H_

#include <cstddef>
#include <string_view>

namespace zelvor {

// A fixed table of name pairs held as two parallel arrays: row i pairs the
// report column columns[i] with the element elements[i]. Each array is
// closed by one empty entry, and a walk stops at the first empty column name.
struct NameMap {
  const std::string_view* columns;
  const std::string_view* elements;
};

// ColumnMap: the ten report columns that give table cells, in the order the
// cells are written, each with the element that carries its cells ("TIN" is
// "T1RXXXXG02", ..., "OZNAKA" is "T1RXXXXG09").
extern const NameMap kColumnMap;

// The longest element name of kColumnMap ("T1RXXXXG03A").
constexpr std::size_t kLongestCellElement = 11;

// TotalsMap: the four report columns whose values in the last record are the
// totals, each with its totals element ("S_NAR" is "R01G03A", ...).
extern const NameMap kTotalsMap;

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_COLUMN_MAP_H_
