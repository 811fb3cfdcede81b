// The cell lines of one column of the report's table, record by record.
#ifndef ZELVOR_DECLARATION_COLUMN_CELLS_H_
#define ZELVOR_DECLARATION_COLUMN_CELLS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace zelvor {

class RowNumbers;
class TDbf_File;
class TinList;
class WorkList;

// Appends the cell lines of field |field| of |table| for the element
// |element| of kColumnMap, record by record in table order (a record above
// kRowNumberLimit gives none; |rows| are the table's row numbers, and
// |outside_rows| the records above kRowNumberLimit, ascending), and adds
// each value to |tin_list| unless it is null. A value is read straight from
// the field's bytes where they are of a usual form (ShortFields, then
// NumericFieldCellValue or TextFieldCellValue), else by GoToRecord, ReadField
// and FormatCellValue. May move the record buffer.
void AppendColumnCells(WorkList& work_list, TDbf_File& table, int32_t field,
                       std::string_view element, const RowNumbers& rows,
                       const std::vector<int32_t>& outside_rows, TinList* tin_list);

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_COLUMN_CELLS_H_
