#include "declaration/table_cells.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_file.h"
#include "declaration/cell_value.h"
#include "declaration/column_map.h"
#include "text/number_text.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// Larger than any DBF field (a long character field has at most
// 255 + 256 * 255 bytes), so no reading here is ever refused for length.
constexpr uint32_t kFieldTextCapacity = 65536;
// Room for the text of a typical field, taken once for every reading.
constexpr std::size_t kTypicalFieldText = 512;

// The bytes of a cell line besides its two element names, row number and
// value: tabs, brackets, the attribute, quotes and the line end.
constexpr std::size_t kCellLineFixedBytes = 19;
constexpr std::size_t kTypicalRowAndValueBytes = 24;

// The row number of every record, in table order. A table without "NP"
// numbers every record 0.
std::vector<int32_t> ReadRowNumbers(TDbf_File& table) {
  const int32_t np = table.FindField("NP");
  std::vector<int32_t> row_numbers(static_cast<std::size_t>(table.RecordCount()));
  std::string text;
  for (int32_t r = 0; r < table.RecordCount(); ++r) {
    table.GoToRecord(r);
    double number = 0.0;
    text.clear();
    table.ReadField(np, &number, &text, kFieldTextCapacity);
    row_numbers[r] = TruncateToInt32(number);
  }
  return row_numbers;
}

// Makes room in |work_list| for the cells of |table_rows| rows at a typical
// length (a value of a dozen characters), so that the list is not copied as
// it grows. Only the columns that |table| has get room: a column it lacks
// gives no cells, and a large table without the report's columns must not
// ask for memory it never uses. Room reserved and left unused is never
// touched.
void ReserveCellLines(WorkList& work_list, const TDbf_File& table, std::size_t table_rows) {
  std::size_t bytes = 0, columns = 0;
  for (std::size_t c = 0; !kColumnMap.columns[c].empty(); ++c) {
    if (table.FindField(kColumnMap.columns[c]) < 0) continue;
    ++columns;
    const std::size_t element_bytes = 2 * kColumnMap.elements[c].size();
    bytes += kCellLineFixedBytes + element_bytes + kTypicalRowAndValueBytes;
  }
  work_list.Reserve(bytes * table_rows, columns * table_rows);
}

}  // namespace

TableCells AppendTableCells(WorkList& work_list, TDbf_File& table) {
  TableCells result;
  // The row numbers, read once: the table does not change while it is read.
  const std::vector<int32_t> row_numbers = ReadRowNumbers(table);
  std::size_t table_rows = 0;
  for (const int32_t row : row_numbers) {
    if (row > kRowNumberLimit) continue;
    ++table_rows;
    result.highest_row_number = std::max(result.highest_row_number, row);
  }
  ReserveCellLines(work_list, table, table_rows);
  if (table.FindField("TIN") >= 0) result.tin_list.Reserve(table_rows);

  std::string text;
  text.reserve(kTypicalFieldText);
  for (std::size_t c = 0; !kColumnMap.columns[c].empty(); ++c) {
    const std::string_view element = kColumnMap.elements[c];
    // The parts of the column's cell lines that do not change, joined once.
    const std::string line_start = "\t\t<" + std::string(element) + " ROWNUM=\"";
    const std::string line_end = "</" + std::string(element) + ">";
    const bool taxpayer_column = kColumnMap.columns[c] == "TIN";
    const CellRule rule = CellRuleOf(element);
    const int32_t field = table.FindField(kColumnMap.columns[c]);  // -1 reads nothing
    for (std::size_t r = 0; r < row_numbers.size(); ++r) {
      const int32_t row = row_numbers[r];
      if (row > kRowNumberLimit) continue;
      table.GoToRecord(static_cast<int32_t>(r));
      double number = kNoValue;
      text.clear();
      table.ReadField(field, &number, &text, kFieldTextCapacity);
      const std::optional<std::string> value = FormatCellValue(rule, number, text);
      if (!value) continue;
      if (taxpayer_column) result.tin_list.Add(*value);
      char row_digits[12];
      work_list.AppendJoined({line_start, IntegerText(row, row_digits), "\">", *value, line_end});
    }
  }
  table.GoToRecord(table.RecordCount() - 1);  // the last record, as after a walk over all
  return result;
}

void AppendTotals(WorkList& work_list, TDbf_File& table) {
  table.GoToRecord(table.RecordCount() - 1);
  std::string text;
  for (std::size_t t = 0; !kTotalsMap.columns[t].empty(); ++t) {
    const std::string_view element = kTotalsMap.elements[t];
    double number = 0.0;  // a missing column gives 0.00, never a borrowed number
    table.ReadFieldByName(kTotalsMap.columns[t], &number, &text, kFieldTextCapacity);
    work_list.AppendJoined({"\t\t<", element, ">", TwoDecimalText(number), "</", element, ">"});
  }
}

}  // namespace zelvor
