/*
 * Turns small DBF tables into XML cell lines, totals and counts, and compares these with values
 * worked out by hand. A test describes fields and records in memory; Convert writes them to a real
 * file, opens it and runs AppendTableCells and then AppendTotals on one shared WorkList. The entry
 * count taken between the two calls is what separates cells from totals. Mostly whole vectors are
 * compared, so a cell in the wrong place fails just as a wrong text does. The tables vary in
 * values, columns and distance of a record from the end of the file, since these decide how a
 * field is read.
 */
#include "declaration/table_cells.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbf/dbf_file.h"
#include "support/dbf_builder.h"
#include "text/cp1251.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

using testing::BuildDbf;
using testing::DbfField;
using testing::DbfRecord;
using testing::DbfTable;

// The report's columns in the order the fixtures give their values.
const std::vector<DbfField> kReportFields = {
    {"NP", 'N', 5},       {"TIN", 'C', 10},     {"S_NAR", 'N', 12},   {"S_DOX", 'N', 12},
    {"S_TAXN", 'N', 12},  {"S_TAXP", 'N', 12},  {"OZN_DOX", 'N', 3},  {"D_PRIYN", 'D', 8},
    {"D_ZVILN", 'D', 8},  {"OZN_PILG", 'N', 2}, {"OZNAKA", 'N', 1},
};

// What AppendTableCells and AppendTotals made of a table.
struct Conversion {
  std::vector<std::string> cells;
  std::vector<std::string> totals;
  // The -1 remains only when the table could not be opened. A table without records gives 0, so
  // the two outcomes stay distinct.
  int32_t highest_row_number = -1;
  int32_t taxpayer_count = -1;
};

Conversion Convert(const DbfTable& source) {
  const std::string path = testing::MakeTempFolder() + "/report.dbf";
  testing::WriteFileBytes(path, BuildDbf(source));
  std::unique_ptr<TDbf_File> table;
  // ASSERT_EQ cannot be used here, because it leaves the function by a plain return and this one
  // returns a value. A failed open is therefore recorded as a failure, and the null check below
  // hands back an empty result.
  EXPECT_EQ(TableOpen::kOpened, TDbf_File::Open(path, &table));
  Conversion result;
  if (!table) return result;

  WorkList list;
  const TableCells cells = AppendTableCells(list, *table);
  // Has to be read before AppendTotals adds to the same list. For the three-record report it is
  // 20, so entries 0 to 19 are cells and 20 to 23 are totals.
  const std::size_t cell_count = list.Count();
  AppendTotals(list, *table);
  table->CloseWithoutWriteBack();
  // The table is closed by now, so the texts in the list must not depend on it being open. They
  // are copied because the list itself ends with this function.
  for (std::size_t i = 0; i < list.Count(); ++i) {
    (i < cell_count ? result.cells : result.totals).emplace_back(list.At(i));
  }
  result.highest_row_number = cells.highest_row_number;
  result.taxpayer_count = cells.taxpayer_count;
  return result;
}

// The four totals lines in the order AppendTotals must add them. The arguments are compared as
// text, so "0.00" and "0" differ: totals keep two decimals even where a cell drops them.
std::vector<std::string> Totals(const char* nar, const char* dox, const char* taxn,
                                const char* taxp) {
  return {std::string("\t\t<R01G03A>") + nar + "</R01G03A>",
          std::string("\t\t<R01G03>") + dox + "</R01G03>",
          std::string("\t\t<R01G04A>") + taxn + "</R01G04A>",
          std::string("\t\t<R01G04>") + taxp + "</R01G04>"};
}

DbfTable ThreeRecordReport() {
  DbfTable table;
  table.fields = kReportFields;
  table.records = {
      {{"1", "1111111111", "100.00", "100.00", "18.00", "18.00", "101", "20120315", "20120630",
        "1", "1"}},
      {{"2", "2222222222", "1234.50", "1234.50", "222.21", "222.21", "102", "20120401",
        "20120415", "12", "0"}},
      {{"99999", "9999999999", "1334.50", "1334.50", "240.21", "240.21", "999", "20121231",
        "20121231", "99", "9"}},
  };
  return table;
}

TEST(TableCellsTest, WritesTheCellsColumnByColumnAndTheTotalsOfTheLastRecord) {
  const Conversion result = Convert(ThreeRecordReport());
  // Ten columns of two rows each. The values show the conversions: 100.00 loses its zero decimals
  // while 1234.50 keeps both, the date 20120315 becomes 15032012, and the benefit code 1 is padded
  // to 01.
  const std::vector<std::string> expected_cells = {
      "\t\t<T1RXXXXG02 ROWNUM=\"1\">1111111111</T1RXXXXG02>",
      "\t\t<T1RXXXXG02 ROWNUM=\"2\">2222222222</T1RXXXXG02>",
      "\t\t<T1RXXXXG03A ROWNUM=\"1\">100</T1RXXXXG03A>",
      "\t\t<T1RXXXXG03A ROWNUM=\"2\">1234.50</T1RXXXXG03A>",
      "\t\t<T1RXXXXG03 ROWNUM=\"1\">100</T1RXXXXG03>",
      "\t\t<T1RXXXXG03 ROWNUM=\"2\">1234.50</T1RXXXXG03>",
      "\t\t<T1RXXXXG04A ROWNUM=\"1\">18</T1RXXXXG04A>",
      "\t\t<T1RXXXXG04A ROWNUM=\"2\">222.21</T1RXXXXG04A>",
      "\t\t<T1RXXXXG04 ROWNUM=\"1\">18</T1RXXXXG04>",
      "\t\t<T1RXXXXG04 ROWNUM=\"2\">222.21</T1RXXXXG04>",
      "\t\t<T1RXXXXG05 ROWNUM=\"1\">101</T1RXXXXG05>",
      "\t\t<T1RXXXXG05 ROWNUM=\"2\">102</T1RXXXXG05>",
      "\t\t<T1RXXXXG06D ROWNUM=\"1\">15032012</T1RXXXXG06D>",
      "\t\t<T1RXXXXG06D ROWNUM=\"2\">01042012</T1RXXXXG06D>",
      "\t\t<T1RXXXXG07D ROWNUM=\"1\">30062012</T1RXXXXG07D>",
      "\t\t<T1RXXXXG07D ROWNUM=\"2\">15042012</T1RXXXXG07D>",
      "\t\t<T1RXXXXG08 ROWNUM=\"1\">01</T1RXXXXG08>",
      "\t\t<T1RXXXXG08 ROWNUM=\"2\">12</T1RXXXXG08>",
      "\t\t<T1RXXXXG09 ROWNUM=\"1\">1</T1RXXXXG09>",
      "\t\t<T1RXXXXG09 ROWNUM=\"2\">0</T1RXXXXG09>",
  };
  EXPECT_EQ(expected_cells, result.cells);
  EXPECT_EQ(Totals("1334.50", "1334.50", "240.21", "240.21"), result.totals);
  EXPECT_EQ(2, result.highest_row_number);
  // The third number, 9999999999, belongs to the record above the row limit and is not counted.
  EXPECT_EQ(2, result.taxpayer_count);
}

TEST(TableCellsTest, KeepsTheOrderWhereUsualAndUnusualFieldsAlternate) {
  // Fields read by masks, by the field readings and by the general path, in
  // turn within each column; the last records lie too near the file's end
  // for the masks.
  DbfTable table;
  table.fields = {{"NP", 'N', 5}, {"TIN", 'C', 10}, {"S_NAR", 'N', 12}, {"OZN_PILG", 'N', 2}};
  // Inputs first, then the cells they must give. A blank number or amount is written as 0 but a
  // blank benefit code as 01; 007 becomes 7, 1e2 becomes 100, and 5.5 gains a second decimal.
  // Bytes 0x01 and 0x98 come out as a question mark, and the ampersand is escaped.
  const struct { const char* tin; const char* amount; const char* benefit; const char* tin_cell;
                 const char* amount_cell; const char* benefit_cell; } kRows[] = {
      {"1111111111", "1.50", "", "1111111111", "1.50", "01"},
      {"A&B", "-2.25", "7", "A&amp;B", "-2.25", "07"},
      {"  22", "3", "12", "22", "3", "12"},
      {"x\x01y", "007", "07", "x?y", "7", "07"},
      {"x\x98" "1234567", "8", "8", "x?1234567", "8", "08"},
      {"3333333333", "4.00", "3", "3333333333", "4", "03"},
      {"", "", "", "0", "0", "01"},
      {"4444444444", "1e2", "", "4444444444", "100", "01"},
      {"5555555555", "5.5", "99", "5555555555", "5.50", "99"},
  };
  // Collected per column, because the output holds all rows of one column before the next column
  // begins, while the loop goes row by row.
  std::vector<std::string> tin_cells, amount_cells, benefit_cells;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const auto& row = kRows[i];
    const std::string number = std::to_string(i + 1);
    table.records.push_back(DbfRecord{{number, row.tin, row.amount, row.benefit}});
    const std::string start = "ROWNUM=\"" + number + "\">";
    tin_cells.push_back("\t\t<T1RXXXXG02 " + start + row.tin_cell + "</T1RXXXXG02>");
    amount_cells.push_back("\t\t<T1RXXXXG03A " + start + row.amount_cell + "</T1RXXXXG03A>");
    benefit_cells.push_back("\t\t<T1RXXXXG08 " + start + row.benefit_cell + "</T1RXXXXG08>");
  }
  std::vector<std::string> expected = tin_cells;
  expected.insert(expected.end(), amount_cells.begin(), amount_cells.end());
  expected.insert(expected.end(), benefit_cells.begin(), benefit_cells.end());
  const Conversion result = Convert(table);
  EXPECT_EQ(expected, result.cells);
  // All nine numbers differ as written, the blank one counting as 0.
  EXPECT_EQ(9, result.taxpayer_count);
}

TEST(TableCellsTest, CountsEachTaxpayerNumberOnce) {
  // More numbers than are ever waiting to be added, repeats near and far,
  // letters in either case, and a number the masks leave to the general
  // path in the middle of them.
  DbfTable table;
  table.fields = {{"NP", 'N', 5}, {"TIN", 'C', 10}};
  std::vector<std::string> expected;
  std::set<std::string> seen;
  // 37 and 41 share no factor, so the digit numbers repeat only after 41 steps: i = 0 and i = 41
  // both give 1000000000.
  for (int i = 0; i < 60; ++i) {
    std::string tin = i % 7 == 3 ? "ab1234567" + std::to_string(i % 3)
                                 : std::to_string(1000000000 + (i * 37) % 41);
    // Any i that passes this test also has i % 7 == 3, so only the numbers with letters are
    // changed. At i = 24 this gives AB12345670, which must count as the ab12345670 of i = 3.
    if (i % 14 == 10) tin[0] = 'A', tin[1] = 'B';
    if (i == 30) tin = "A&B";
    table.records.push_back(DbfRecord{{std::to_string(i + 1), tin}});
    // The expected count is worked out separately with a set of lower-case forms. Plain tolower is
    // enough, as the letters here are all Latin.
    std::string folded = tin;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (seen.insert(folded).second) expected.push_back(tin);
  }
  const Conversion result = Convert(table);
  EXPECT_EQ(static_cast<int32_t>(expected.size()), result.taxpayer_count);
}

TEST(TableCellsTest, HandlesTablesWithoutRecordsOrColumns) {
  DbfTable no_records = ThreeRecordReport();
  no_records.records.clear();
  const Conversion empty = Convert(no_records);
  EXPECT_TRUE(empty.cells.empty());
  EXPECT_EQ(Totals("0.00", "0.00", "0.00", "0.00"), empty.totals);
  EXPECT_EQ(0, empty.highest_row_number);
  EXPECT_EQ(0, empty.taxpayer_count);

  // Without OZNAKA and S_TAXP: the other cells are as if they were there,
  // and the missing totals column gives 0.00, not the number read before it.
  // The last record is an ordinary row: the totals are its own values.
  DbfTable lacking = ThreeRecordReport();
  // Without the closing record the second row becomes the last one, and AppendTotals takes its
  // values as they are, without adding up the rows.
  lacking.records.pop_back();
  // Converted before the columns are removed, to serve as the pattern for the shorter table.
  const Conversion whole = Convert(lacking);
  for (const char* column : {"OZNAKA", "S_TAXP"}) {
    for (std::size_t i = 0; i < lacking.fields.size(); ++i) {
      if (lacking.fields[i].name != column) continue;
      lacking.fields.erase(lacking.fields.begin() + i);
      // Values are matched to fields by position, so the same index has to go from the field list
      // and from each record.
      for (DbfRecord& record : lacking.records) record.values.erase(record.values.begin() + i);
    }
  }
  const Conversion partial = Convert(lacking);
  std::vector<std::string> expected_cells;
  for (const std::string& cell : whole.cells) {
    // The space after the tag name matters: without it the second prefix would also match the G04A
    // cells, which must stay.
    if (!cell.starts_with("\t\t<T1RXXXXG09 ") && !cell.starts_with("\t\t<T1RXXXXG04 ")) {
      expected_cells.push_back(cell);
    }
  }
  // Twenty cells less two columns of two rows. The check also shows that the filter above really
  // removed something.
  EXPECT_EQ(16u, expected_cells.size());
  EXPECT_EQ(expected_cells, partial.cells);
  EXPECT_EQ(Totals("1234.50", "1234.50", "222.21", "0.00"), partial.totals);
  EXPECT_EQ(2, partial.highest_row_number);

  // Without NP every record is row 0.
  DbfTable no_np;
  no_np.fields = {{"TIN", 'C', 10}};
  no_np.records = {{{"1111111111"}}, {{"2222222222"}}};
  const Conversion unnumbered = Convert(no_np);
  const std::vector<std::string> expected = {
      "\t\t<T1RXXXXG02 ROWNUM=\"0\">1111111111</T1RXXXXG02>",
      "\t\t<T1RXXXXG02 ROWNUM=\"0\">2222222222</T1RXXXXG02>"};
  EXPECT_EQ(expected, unnumbered.cells);
  EXPECT_EQ(0, unnumbered.highest_row_number);
}

TEST(TableCellsTest, TakesEveryRecordInTableOrderUpToTheRowNumberLimit) {
  const struct {
    const char* what;
    std::vector<const char*> row_numbers;  // "NP" of each record
    std::vector<const char*> rownums;      // ROWNUM of each cell written
    int32_t highest;
  } kCases[] = {
      {"the limit is a row, above it is not", {"99990", "99991", "100000"}, {"99990"}, 99990},
      {"table order, whatever the numbers", {"3", "1", "2"}, {"3", "1", "2"}, 3},
      {"truncated toward zero", {"2.7", "-2.7"}, {"2", "-2"}, 2},
      {"negative rows never lower the highest", {"-5", "-1"}, {"-5", "-1"}, 0},
      {"above the limit counts nothing", {"99999"}, {}, 0},
  };
  // Each case near the end of the file, where fields are read one by one,
  // and followed by records above the limit, so that its own are far enough
  // from the end for the masks to read them.
  for (const std::size_t followers : {0, 8}) {
    for (const auto& c : kCases) {
      DbfTable table;
      table.fields = {{"NP", 'N', 8}, {"OZN_DOX", 'N', 3}};
      for (std::size_t i = 0; i < c.row_numbers.size(); ++i) {
        // Every other record is marked deleted: deleted records are rows too.
        table.records.push_back(DbfRecord{{c.row_numbers[i], "101"}, i % 2 == 1});
      }
      for (std::size_t i = 0; i < followers; ++i) {
        table.records.push_back(DbfRecord{{"100000", "101"}});
      }
      const Conversion result = Convert(table);
      std::vector<std::string> expected;
      for (const char* rownum : c.rownums) {
        expected.push_back(std::string("\t\t<T1RXXXXG05 ROWNUM=\"") + rownum +
                           "\">101</T1RXXXXG05>");
      }
      EXPECT_EQ(expected, result.cells) << c.what << ", followed by " << followers;
      EXPECT_EQ(c.highest, result.highest_row_number) << c.what << ", followed by " << followers;
    }
  }
}

TEST(TableCellsTest, CountsTaxpayerNumbersIgnoringLetterCase) {
  // The literals are split after a hex escape because it would take in a following digit: "\x019"
  // is the single byte 0x19, not 0x01 and a 9.
  const std::vector<std::string> tins = {
      "ab123", "AB123", "Ab123", " ab123 ",
      Cp1251FromUtf8("АБ123456"), Cp1251FromUtf8("аб123456"),
      Cp1251FromUtf8("ЁЇЄІҐЎ"), Cp1251FromUtf8("ёїєіґў"),
      "", "0", "AB124",
      "CD\x01" "9", "CD?9", "CD\x98" "9",  // each byte written as '?': one taxpayer
  };
  DbfTable table;
  table.fields = {{"NP", 'N', 5}, {"TIN", 'C', 10}};
  for (std::size_t i = 0; i < tins.size(); ++i) {
    table.records.push_back(DbfRecord{{std::to_string(i + 1), tins[i]}});
  }
  // If this record were taken for a row, it would add a fifteenth cell and a seventh taxpayer.
  table.records.push_back(DbfRecord{{"99999", "XYZ"}});  // not a table row

  const Conversion result = Convert(table);
  EXPECT_EQ(tins.size(), result.cells.size()) << "every value is written, duplicates too";
  // "ab123", "АБ123456", "ЁЇЄІҐЎ", "0" (the blank), "AB124" and "CD?9".
  EXPECT_EQ(6, result.taxpayer_count);
}

}  // namespace
}  // namespace zelvor
