#include "declaration/column_cells.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "dbf/dbf_file.h"
#include "declaration/cell_line_writer.h"
#include "declaration/cell_value.h"
#include "declaration/cell_value_from_field.h"
#include "declaration/row_numbers.h"
#include "declaration/short_field_cell_value.h"
#include "declaration/table_cells.h"
#include "declaration/tin_list.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// The general path of a column's cells, for the fields that the fast paths
// leave to it: GoToRecord, ReadField and FormatCellValue.
class GeneralCells {
 public:
  GeneralCells(TDbf_File& table, int32_t field, CellRule rule)
      : table_(table), field_(field), rule_(rule) {}

  // The cell value of record |r|, or nullopt for no cell. It stays valid
  // until the next call.
  std::optional<std::string_view> Value(int32_t r) {
    table_.GoToRecord(r);
    double number = kNoValue;
    text_.clear();
    table_.ReadField(field_, &number, &text_, kCellFieldCapacity);
    value_ = FormatCellValue(rule_, number, text_);
    if (!value_) return std::nullopt;
    return std::string_view(*value_);
  }

 private:
  TDbf_File& table_;
  const int32_t field_;
  const CellRule rule_;
  std::string text_;
  std::optional<std::string> value_;
};

// How a column's short fields are read (ShortFields).
enum class ShortRead { kText, kWholeNumber, kTwoDecimals };

// Appends the cells of records |r| on, below |end|, from short fields that
// ShortFields decides (by the reading kRead), as lines written in place
// (|end| at most column.RecordsWithBytesAfter(kShortFieldReadable); every
// record from |r| to |end| a table row, none above kRowNumberLimit);
// returns the first record whose field it leaves undecided, or |end|. The
// loop reads only local copies: a line written through a char* may alias
// any memory, and a value read from elsewhere would be read again for
// every line.
template <ShortRead kRead, CellRule kRule, bool kTaxpayers>
int32_t AppendShortCells(WorkList& work_list, const CellLineWriter& line_writer,
                         const TDbf_File::ColumnBytes& column, const RowNumbers& rows,
                         TinList* const tin_list, int32_t r, const int32_t end) {
  const CellLineWriter::ShortLines lines = line_writer.MakeShortLines();
  const ShortFields<kRule> fields(column.size);
  const std::size_t stride = column.stride;
  const std::size_t fetch_distance = column.FetchDistance();
  const char* field = column.first + std::size_t(r) * stride;
  const RecordRow* const first_row = &rows[std::size_t(r)];
  const RecordRow* const end_row = first_row + (end - r);
  const RecordRow* row = first_row;
  char* out = work_list.StartLine(std::size_t(end - r) * CellLineWriter::kShortLineRoom);
  std::size_t no_cells = 0;
  // The keys of the usual taxpayer numbers written, one after another.
  uint64_t* keys = kTaxpayers ? tin_list->StartKeys(std::size_t(end - r)) : nullptr;
  for (; row != end_row; ++row, field += stride) {
    column.FetchAhead(field, fetch_distance);
    std::string_view value;
    const FieldCell cell = kRead == ShortRead::kText ? fields.TextValue(field, &value)
                           : kRead == ShortRead::kWholeNumber
                               ? fields.WholeNumberValue(field, &value)
                               : fields.TwoDecimalValue(field, &value);
    if (cell == FieldCell::kOtherForm) break;
    if (cell == FieldCell::kNoCell) {
      ++no_cells;
      continue;
    }
    out = lines.Write(out, row->text, value.data(), value.size());
    if (kTaxpayers) {
      const uint64_t key = TinList::UsualKeyOf(value);
      if (key != 0) {
        *keys++ = key;
      } else {
        tin_list->AddOther(value);
      }
    }
  }
  if (kTaxpayers) tin_list->EndKeys(keys);
  const auto passed = static_cast<std::size_t>(row - first_row);
  work_list.EndUnindexedLines(out, passed - no_cells);
  return r + static_cast<int32_t>(passed);
}

using AppendShort = int32_t (*)(WorkList&, const CellLineWriter&, const TDbf_File::ColumnBytes&,
                                const RowNumbers&, TinList*, int32_t, int32_t);

// AppendShortCells for each rule, without and with a taxpayer list: entry
// 2 * rule + (list given).
template <ShortRead kRead>
constexpr AppendShort kAppendShort[] = {AppendShortCells<kRead, CellRule::kPlain, false>,
                                        AppendShortCells<kRead, CellRule::kPlain, true>,
                                        AppendShortCells<kRead, CellRule::kDate, false>,
                                        AppendShortCells<kRead, CellRule::kDate, true>,
                                        AppendShortCells<kRead, CellRule::kWidened, false>,
                                        AppendShortCells<kRead, CellRule::kWidened, true>};

// kAppendShort of each reading, in ShortRead's order.
constexpr const AppendShort* kAppendShortByRead[] = {kAppendShort<ShortRead::kText>,
                                                     kAppendShort<ShortRead::kWholeNumber>,
                                                     kAppendShort<ShortRead::kTwoDecimals>};

// The reading of a column's short fields: text, or numbers of the form its
// descriptor gives (two decimals need four bytes at least).
ShortRead ShortReadOf(const TDbf_File& table, int32_t field, std::size_t width) {
  if (!table.IsNumericField(field)) return ShortRead::kText;
  return table.FieldDecimals(field) == 2 && width >= 4 ? ShortRead::kTwoDecimals
                                                       : ShortRead::kWholeNumber;
}

// The most records whose lines one run asks room for: their room (about
// 300 KB) is a small part of a spilling list's block, so the lines a list
// spills come close to filling it.
constexpr int32_t kRunRecords = 4096;

// The cells of one column, appended record by record.
class ColumnCells {
 public:
  ColumnCells(WorkList& work_list, TDbf_File& table, int32_t field, std::string_view element,
              const RowNumbers& rows, const std::vector<int32_t>& outside_rows, TinList* tin_list)
      : work_list_(work_list),
        lines_(element),
        rule_(CellRuleOf(element)),
        column_(table.Column(field)),
        read_(ShortReadOf(table, field, column_.size)),
        general_(table, field, rule_),
        rows_(rows),
        outside_rows_(outside_rows),
        tin_list_(tin_list) {}

  // Appends every table row's cell.
  void AppendAll() {
    const auto record_count = static_cast<int32_t>(rows_.Count());
    const bool short_fields = column_.size <= kShortFieldWidth;
    const int32_t short_records =
        short_fields ? column_.RecordsWithBytesAfter(kShortFieldReadable) : 0;
    int32_t r = 0;
    auto outside = outside_rows_.begin();  // the next record that is no table row
    while (r < short_records) {
      while (outside != outside_rows_.end() && *outside < r) ++outside;
      if (outside != outside_rows_.end() && *outside == r) {
        ++r;  // no cell
        continue;
      }
      const int32_t run_end = std::min({short_records, r + kRunRecords,
                                        outside != outside_rows_.end() ? *outside : short_records});
      r = AppendShortCells(r, run_end);
      if (r < run_end) AppendCell(r++);  // a field the short paths leave undecided
    }
    for (; r < record_count; ++r) AppendCell(r);
  }

 private:
  // AppendShortCells for this column's reading, rule and taxpayer list.
  int32_t AppendShortCells(int32_t r, int32_t end) {
    const std::size_t kind = 2 * static_cast<std::size_t>(rule_) + (tin_list_ != nullptr);
    const AppendShort append = kAppendShortByRead[static_cast<int>(read_)][kind];
    return append(work_list_, lines_, column_, rows_, tin_list_, r, end);
  }

  // Appends the cell of record |r|: its value read straight from the
  // field's bytes where they are of a usual form, else by the general path.
  void AppendCell(int32_t r) {
    const RecordRow& row = rows_[r];
    if (row.number > kRowNumberLimit) return;
    std::string_view value;
    bool may_break_line = false;  // a value found in the field holds no byte below 0x20
    FieldCell cell = FieldCell::kOtherForm;
    if (r < column_.records) {
      const std::string_view field = column_.Field(r);
      cell = read_ == ShortRead::kText ? TextFieldCellValue(field, rule_, buffer_, &value)
                                       : NumericFieldCellValue(field, rule_, buffer_, &value);
    }
    if (cell == FieldCell::kOtherForm) {
      const std::optional<std::string_view> general_value = general_.Value(r);
      cell = general_value ? FieldCell::kValue : FieldCell::kNoCell;
      if (general_value) value = *general_value;
      may_break_line = value.find_first_of("\r\n") != std::string_view::npos;
    }
    if (cell == FieldCell::kNoCell) return;
    if (tin_list_) tin_list_->Add(value);
    lines_.Append(work_list_, row.text, value, may_break_line);
  }

  WorkList& work_list_;
  const CellLineWriter lines_;
  const CellRule rule_;
  const TDbf_File::ColumnBytes column_;
  const ShortRead read_;
  GeneralCells general_;
  const RowNumbers& rows_;
  const std::vector<int32_t>& outside_rows_;
  TinList* const tin_list_;
  CellValueBuffer buffer_;
};

}  // namespace

void AppendColumnCells(WorkList& work_list, TDbf_File& table, int32_t field,
                       std::string_view element, const RowNumbers& rows,
                       const std::vector<int32_t>& outside_rows, TinList* tin_list) {
  ColumnCells(work_list, table, field, element, rows, outside_rows, tin_list).AppendAll();
}

}  // namespace zelvor
