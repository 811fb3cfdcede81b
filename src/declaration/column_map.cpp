/*
 * Defines two name tables as parallel arrays and has the compiler check that the arrays of each
 * are equally long and that every cell element fits kLongestCellElement.
 */
#include "declaration/column_map.h"

#include <iterator>

namespace zelvor {
namespace {

// Row i of ColumnMap is kCellColumns[i] with kCellElements[i].
constexpr std::string_view kCellColumns[] = {
    "TIN", "S_NAR", "S_DOX", "S_TAXN", "S_TAXP",
    "OZN_DOX", "D_PRIYN", "D_ZVILN", "OZN_PILG", "OZNAKA",
    ""};
constexpr std::string_view kCellElements[] = {
    "T1RXXXXG02", "T1RXXXXG03A", "T1RXXXXG03", "T1RXXXXG04A", "T1RXXXXG04",
    "T1RXXXXG05", "T1RXXXXG06D", "T1RXXXXG07D", "T1RXXXXG08", "T1RXXXXG09",
    ""};
// A name added to one array alone stops the build here; two names swapped within one array do not.
static_assert(std::size(kCellColumns) == std::size(kCellElements));

constexpr bool EveryElementFits() {
  for (const std::string_view element : kCellElements) {
    if (element.size() > kLongestCellElement) return false;
  }
  return true;
}
static_assert(EveryElementFits());

constexpr std::string_view kTotalsColumns[] = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP", ""};
constexpr std::string_view kTotalsElements[] = {"R01G03A", "R01G03", "R01G04A", "R01G04", ""};
static_assert(std::size(kTotalsColumns) == std::size(kTotalsElements));

}  // namespace

// The map holds pointers only, so its arrays must have static storage.
const NameMap kColumnMap = {kCellColumns, kCellElements};
const NameMap kTotalsMap = {kTotalsColumns, kTotalsElements};

}  // namespace zelvor
