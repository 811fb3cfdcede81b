#include "declaration/row_numbers.h"

#include <new>
#include <string>

#include "dbf/dbf_file.h"
#include "declaration/cell_value_from_field.h"
#include "text/number_text.h"
#include "text/plain_decimal.h"

namespace zelvor {
namespace {

// The row number of record |r| by the general reading of field |np|, which
// may be missing (-1) or not numeric.
int32_t GeneralRowNumber(TDbf_File& table, int32_t np, int32_t r, std::string* text) {
  table.GoToRecord(r);
  double number = 0.0;
  text->clear();
  table.ReadField(np, &number, text, kCellFieldCapacity);
  return TruncateToInt32(number);
}

}  // namespace

RowNumbers::RowNumbers(TDbf_File& table)
    : rows_(static_cast<std::size_t>(table.RecordCount()) * sizeof(RecordRow)),
      count_(static_cast<std::size_t>(table.RecordCount())) {
  const int32_t np = table.FindField("NP");
  const bool numeric = np >= 0 && table.IsNumericField(np);
  const TDbf_File::ColumnBytes column = numeric ? table.Column(np) : TDbf_File::ColumnBytes{};
  std::string text;
  for (int32_t r = 0; r < table.RecordCount(); ++r) {
    // A row number of the plain form is read as it stands (ReadPlainInteger
    // gives what the general reading gives); any other form, a record that
    // needs the record buffer, and a field that is missing or not numeric
    // take the general reading.
    RecordRow& row = *new (Rows() + r) RecordRow;
    if (!(r < column.records && ReadPlainInteger(column.Field(r), &row.number))) {
      row.number = GeneralRowNumber(table, np, r, &text);
    }
    // Rows are usually numbered one after another: the text of the next
    // number is the last one's advanced.
    const bool next = r > 0 && row.number >= 1 && Rows()[r - 1].number == row.number - 1;
    if (next) row.text = Rows()[r - 1].text;
    if (!(next && AdvanceRowNumberText(&row.text))) row.text = MakeRowNumberText(row.number);
  }
}

}  // namespace zelvor
