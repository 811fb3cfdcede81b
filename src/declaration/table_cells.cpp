#include "declaration/table_cells.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "dbf/dbf_file.h"
#include "declaration/cell_line_writer.h"
#include "declaration/cell_value_from_field.h"
#include "declaration/column_cells.h"
#include "declaration/column_map.h"
#include "declaration/row_numbers.h"
#include "declaration/tin_list.h"
#include "text/number_text.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// The bytes of a cell line besides its two element names, row number and
// value: tabs, brackets, the attribute, quotes and the line end.
constexpr std::size_t kCellLineFixedBytes = 19;
constexpr std::size_t kTypicalRowAndValueBytes = 24;

// Makes room in |work_list| for the cells of |table_rows| rows at a typical
// length (a value of a dozen characters), so that the list is not copied as
// it grows, and beyond them for one column of |record_count| lines at the
// most room that a short line asks for (CellLineWriter::kShortLineRoom).
// Only the columns that |table| has get room: a column it lacks gives no
// cells, and a large table without the report's columns must not ask for
// memory it never uses. Room reserved and left unused is never touched.
// Cell lines are written unindexed, so they need no line room.
void ReserveCellLines(WorkList& work_list, const TDbf_File& table, std::size_t table_rows,
                      std::size_t record_count) {
  std::size_t bytes = 0;
  for (std::size_t c = 0; !kColumnMap.columns[c].empty(); ++c) {
    if (table.FindField(kColumnMap.columns[c]) < 0) continue;
    const std::size_t element_bytes = 2 * kColumnMap.elements[c].size();
    bytes += kCellLineFixedBytes + element_bytes + kTypicalRowAndValueBytes;
  }
  if (bytes == 0) return;
  work_list.Reserve(bytes * table_rows + record_count * CellLineWriter::kShortLineRoom, 0);
}

}  // namespace

TableCells AppendTableCells(WorkList& work_list, TDbf_File& table) {
  TableCells result;
  // The row numbers and their texts, read once: the table does not change
  // while it is read.
  const RowNumbers rows(table);
  const auto record_count = static_cast<int32_t>(rows.Count());
  std::size_t table_rows = 0;
  int32_t highest_row_number = 0;
  std::vector<int32_t> outside_rows;  // the records that are no table rows
  for (int32_t r = 0; r < record_count; ++r) {
    const int32_t number = rows[r].number;
    if (number > kRowNumberLimit) {
      outside_rows.push_back(r);
      continue;
    }
    ++table_rows;
    highest_row_number = std::max(highest_row_number, number);
  }
  result.highest_row_number = highest_row_number;
  ReserveCellLines(work_list, table, table_rows, rows.Count());
  TinList tin_list;
  if (table.FindField("TIN") >= 0) tin_list.Reserve(table_rows);

  for (std::size_t c = 0; !kColumnMap.columns[c].empty(); ++c) {
    const int32_t field = table.FindField(kColumnMap.columns[c]);
    if (field < 0) continue;  // a column the table lacks gives no cells
    const bool taxpayer_column = kColumnMap.columns[c] == "TIN";
    AppendColumnCells(work_list, table, field, kColumnMap.elements[c], rows, outside_rows,
                      taxpayer_column ? &tin_list : nullptr);
  }
  result.taxpayer_count = tin_list.Count();
  table.GoToRecord(table.RecordCount() - 1);  // the last record, as after a walk over all
  return result;
}

void AppendTotals(WorkList& work_list, TDbf_File& table) {
  table.GoToRecord(table.RecordCount() - 1);
  std::string text;
  for (std::size_t t = 0; !kTotalsMap.columns[t].empty(); ++t) {
    const std::string_view element = kTotalsMap.elements[t];
    double number = 0.0;  // a missing column gives 0.00, never a borrowed number
    table.ReadFieldByName(kTotalsMap.columns[t], &number, &text, kCellFieldCapacity);
    work_list.AppendJoined({"\t\t<", element, ">", TwoDecimalText(number), "</", element, ">"});
  }
}

}  // namespace zelvor
