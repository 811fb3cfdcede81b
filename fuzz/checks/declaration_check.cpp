#include "checks/declaration_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "checks/dbf_table_model.h"
#include "dbf/dbf_file.h"
#include "declaration/cell_value.h"
#include "declaration/declaration_layout.h"
#include "declaration/table_cells.h"
#include "host/host_settings.h"
#include "text/number_text.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

constexpr std::size_t kHeadLines = 34;
constexpr std::size_t kClosingLines = 10;
constexpr int32_t kLastTableRow = 99990;

struct ColumnAndElement {
  std::string_view column;
  std::string_view element;
};

constexpr ColumnAndElement kCellColumns[] = {
    {"TIN", "T1RXXXXG02"},     {"S_NAR", "T1RXXXXG03A"},   {"S_DOX", "T1RXXXXG03"},
    {"S_TAXN", "T1RXXXXG04A"}, {"S_TAXP", "T1RXXXXG04"},   {"OZN_DOX", "T1RXXXXG05"},
    {"D_PRIYN", "T1RXXXXG06D"}, {"D_ZVILN", "T1RXXXXG07D"}, {"OZN_PILG", "T1RXXXXG08"},
    {"OZNAKA", "T1RXXXXG09"},
};
constexpr ColumnAndElement kTotalsColumns[] = {
    {"S_NAR", "R01G03A"}, {"S_DOX", "R01G03"}, {"S_TAXN", "R01G04A"}, {"S_TAXP", "R01G04"}};

// A field reading of |column| in |record| (-1: the fresh record buffer) into
// a number preset to |preset| and an empty text; a missing column leaves
// both as they were.
void Read(const DbfTableModel& model, int32_t record, std::string_view column, double preset,
          double* number, std::string* text) {
  *number = preset;
  text->clear();
  const int32_t field = model.FirstFieldNamed(column);
  if (field < 0) return;
  const std::string field_text = model.FieldText(record, field);
  if (model.IsNumeric(field)) {
    *number = NumberText(field_text);
  } else {
    *number = 0.0;
    *text = field_text;  // no field is longer than the 65536 bytes the cells allow
  }
}

std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line.append(piece);
  return line;
}

struct ExpectedTable {
  std::vector<std::string> lines;  // the cell lines, then the totals lines
  int32_t highest_row_number = 0;
  std::size_t taxpayer_cells = 0;
};

ExpectedTable ExpectedTableOf(const DbfTableModel& model) {
  ExpectedTable expected;
  std::vector<int32_t> rows;
  double number;
  std::string text;
  for (int32_t r = 0; r < model.RecordCount(); ++r) {
    Read(model, r, "NP", 0.0, &number, &text);
    rows.push_back(TruncateToInt32(number));
    if (rows.back() <= kLastTableRow) {
      expected.highest_row_number = std::max(expected.highest_row_number, rows.back());
    }
  }
  for (const ColumnAndElement& cell : kCellColumns) {
    for (int32_t r = 0; r < model.RecordCount(); ++r) {
      if (rows[r] > kLastTableRow) continue;
      Read(model, r, cell.column, kNoValue, &number, &text);
      const std::optional<std::string> value = FormatCellValue(CellRuleOf(cell.element), number, text);
      if (!value) continue;
      if (cell.column == "TIN") ++expected.taxpayer_cells;
      expected.lines.push_back(Joined({"\t\t<", cell.element, " ROWNUM=\"", IntegerText(rows[r]),
                                       "\">", *value, "</", cell.element, ">"}));
    }
  }
  for (const ColumnAndElement& total : kTotalsColumns) {
    Read(model, model.RecordCount() - 1, total.column, 0.0, &number, &text);
    expected.lines.push_back(
        Joined({"\t\t<", total.element, ">", TwoDecimalText(number), "</", total.element, ">"}));
  }
  return expected;
}

// Bytes XML 1.0 cannot carry: the control characters other than tab, LF, CR.
bool IsForbiddenInXml(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// What is wrong with the content |value| of an element, read as XML 1.0: a
// byte it cannot carry, an angle bracket, or an ampersand that does not
// start one of the three entities a cell is written with. Empty when none.
std::string ProblemInContent(std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (IsForbiddenInXml(byte)) return "control byte " + std::to_string(byte);
    if (byte == '<' || byte == '>') return "an unescaped angle bracket";
    if (byte == '&') {
      const std::string_view rest = value.substr(i);
      if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;")) {
        return "an ampersand that starts no entity";
      }
    }
  }
  return "";
}

// A table line as a run composed it: two tabs, a start tag (with its ROWNUM
// attribute in a cell line), content an XML parser reads as text only, and
// the matching end tag. Returns what is wrong, or the empty text.
std::string ProblemInTableLine(std::string_view line) {
  if (!line.starts_with("\t\t<")) return "no start tag";
  const std::size_t content = line.find('>');
  const std::size_t end_tag = line.rfind("</");
  if (content == std::string_view::npos || end_tag == std::string_view::npos ||
      end_tag <= content) {
    return "no end tag after the start tag";
  }
  const std::string_view start_tag = line.substr(3, content - 3);
  const std::string_view element = start_tag.substr(0, start_tag.find(' '));
  if (line.substr(end_tag) != "</" + std::string(element) + ">") return "end tag of another element";
  for (const unsigned char byte : start_tag) {
    if (IsForbiddenInXml(byte) || byte == '<' || byte == '&') return "a broken start tag";
  }
  return ProblemInContent(line.substr(content + 1, end_tag - content - 1));
}

}  // namespace

std::string CheckDeclarationOf(TDbf_File& table, const DbfTableModel& model) {
  const HostSettings host;
  WorkList work_list;
  AppendDeclarationHead(work_list, host, table);
  if (work_list.Count() != kHeadLines) return "the declaration's head has another line count";
  const TableCells cells = AppendTableCells(work_list, table);
  AppendTotals(work_list, table);
  const std::size_t table_end = work_list.Count();
  AppendDeclarationClosing(work_list, host, cells.highest_row_number, cells.taxpayer_count);
  if (work_list.Count() != table_end + kClosingLines) {
    return "the declaration's closing has another line count";
  }

  const ExpectedTable expected = ExpectedTableOf(model);
  if (table_end - kHeadLines != expected.lines.size()) {
    return "the table part has " + std::to_string(table_end - kHeadLines) + " lines, expected " +
           std::to_string(expected.lines.size());
  }
  for (std::size_t i = 0; i < expected.lines.size(); ++i) {
    const std::string problem = ProblemInTableLine(work_list.At(kHeadLines + i));
    if (!problem.empty()) {
      return "table line " + std::to_string(i) + " is not well-formed XML: " + problem;
    }
    if (work_list.At(kHeadLines + i) != expected.lines[i]) {
      return "table line " + std::to_string(i) + " is \"" + std::string(work_list.At(kHeadLines + i)) +
             "\", expected \"" + expected.lines[i] + "\"";
    }
  }
  if (cells.highest_row_number != expected.highest_row_number) {
    return "highest row number " + std::to_string(cells.highest_row_number) + ", expected " +
           std::to_string(expected.highest_row_number);
  }
  const auto taxpayers = static_cast<std::size_t>(cells.taxpayer_count);
  if (taxpayers > expected.taxpayer_cells || (taxpayers == 0) != (expected.taxpayer_cells == 0)) {
    return "taxpayer count " + std::to_string(taxpayers) + " for " +
           std::to_string(expected.taxpayer_cells) + " taxpayer cells";
  }
  return "";
}

}  // namespace zelvor
