// The declaration's table: one cell element per table row and report column,
// then the four totals read from the last record.
#ifndef ZELVOR_DECLARATION_TABLE_CELLS_H_
#define ZELVOR_DECLARATION_TABLE_CELLS_H_

#include <cstdint>

namespace zelvor {

class TDbf_File;
class WorkList;

// A record whose row number ("NP", truncated toward zero) is above this is
// not a table row; a row of exactly this number is.
constexpr int32_t kRowNumberLimit = 99990;

// What the table gives the declaration's closing lines.
struct TableCells {
  int32_t highest_row_number = 0;  // never below 0
  int32_t taxpayer_count = 0;      // the distinct "T1RXXXXG02" values (TinList)
};

// Appends the cell lines, column by column in kColumnMap order and within a
// column record by record in table order (records marked deleted included):
//   \t\t<T1RXXXXG03 ROWNUM="7">1234.50</T1RXXXXG03>
// A record's row number is its "NP" number (0 when the table has no "NP")
// truncated toward zero; records above kRowNumberLimit give no cells. The
// value of a cell is FormatCellValue's; a column the table lacks gives no
// cells. Returns the highest row number among the table rows (0 when there
// is none; a negative row number gives cells but never lowers it) and how
// many distinct taxpayer numbers were written. Leaves the last record in the
// record buffer.
TableCells AppendTableCells(WorkList& work_list, TDbf_File& table);

// Moves |table| to its last record and appends one line per kTotalsMap row:
//   \t\t<R01G03>114685.75</R01G03>
// the column's number as two-decimal text; a column the table lacks, or one
// that is not numeric, gives 0.00, and so does a table without records.
void AppendTotals(WorkList& work_list, TDbf_File& table);

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_TABLE_CELLS_H_
