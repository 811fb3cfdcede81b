/*
 * Writes small DBF tables to disk and opens them to check two things: the quarter and year that
 * ReadReportPeriod takes from the first record, and the fixed lines that AppendDeclarationHead and
 * AppendDeclarationClosing put around the table. The second test appends the head and then the
 * closing to one WorkList, with no rows between them, so that line numbers stay fixed. It then
 * compares chosen lines with values from the host settings, the period and the record count.
 */
#include "declaration/declaration_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "dbf/dbf_file.h"
#include "declaration/report_period.h"
#include "host/host_settings.h"
#include "support/dbf_builder.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

using testing::BuildDbf;
using testing::DbfTable;

// Hands ownership of the table to the caller. A failed open is recorded but does not stop the test
// here, so callers assert the pointer before they use it.
std::unique_ptr<TDbf_File> OpenTable(const DbfTable& source) {
  const std::string path = testing::MakeTempFolder() + "/report.dbf";
  testing::WriteFileBytes(path, BuildDbf(source));
  std::unique_ptr<TDbf_File> table;
  EXPECT_EQ(TableOpen::kOpened, TDbf_File::Open(path, &table));
  return table;
}

// The second record holds a different quarter and year, so reading the wrong record shows in the
// result. The type of RIK can be changed to make a column that exists but is not numeric.
DbfTable PeriodTable(const char* period, const char* rik, char rik_type = 'N') {
  DbfTable table;
  table.fields = {{"PERIOD", 'N', 4}, {"RIK", rik_type, 4}};
  table.records = {{{period, rik}}, {{"4", "1999"}}};
  return table;
}

TEST(ReportPeriodTest, ReadsQuarterAndYearFromTheFirstRecord) {
  const struct { const char* what; DbfTable table; int32_t quarter, year; } kCases[] = {
      {"plain", PeriodTable("2", "2013"), 2, 2013},
      {"fraction truncated", PeriodTable("2.9", "2013"), 2, 2013},
      {"negative truncated toward zero", PeriodTable("-1.5", "2013"), -1, 2013},
      {"RIK of another type", PeriodTable("3", "2013", 'C'), 3, 0},
      {"no RIK column gives year 0, not the quarter", [] {
         DbfTable t;
         t.fields = {{"PERIOD", 'N', 1}};
         t.records = {{{"3"}}};
         return t;
       }(), 3, 0},
      {"no records", [] {
         DbfTable t = PeriodTable("2", "2013");
         t.records.clear();
         return t;
       }(), 0, 0},
  };
  for (const auto& c : kCases) {
    auto table = OpenTable(c.table);
    ASSERT_TRUE(table) << c.what;
    const ReportPeriod period = ReadReportPeriod(*table);
    EXPECT_EQ(c.quarter, period.quarter) << c.what;
    EXPECT_EQ(c.year, period.year) << c.what;
    // Each case has a table of its own, closed before the next one is opened.
    table->CloseWithoutWriteBack();
  }
}

// Copies the lines out in order, so the first line of the document is at index 0.
std::vector<std::string> Lines(const WorkList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list.At(i));
  return lines;
}

TEST(DeclarationLayoutTest, WritesTheFixedLinesAroundTheTable) {
  HostSettings host;
  host.C_STI = "265";
  host.TIN = "34567890";
  host.NAME = " ТОВ &quot;Ч&quot; ";
  host.DINN = " \t2345678901\t ";
  host.BFIO = "\r\n";
  // Quarter 5 is outside the usual range on purpose: the month is plainly three times the quarter,
  // 5 * 3 = 15, with no limit applied. Two records give 2 - 3 = -1 in R00G01I.
  auto table = OpenTable(PeriodTable("5", "2013"));  // two records
  ASSERT_TRUE(table);

  WorkList list;
  AppendDeclarationHead(list, host, *table);
  // The head must be exactly 34 lines long, because the numbers in the table below count on from
  // it.
  ASSERT_EQ(34u, list.Count());
  AppendDeclarationClosing(list, host, 99990, 7);
  ASSERT_EQ(44u, list.Count());
  const std::vector<std::string> lines = Lines(list);
  table->CloseWithoutWriteBack();

  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", lines[0]);
  EXPECT_EQ("<DECLAR xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"J0500103.xsd\">", lines[1]);
  const struct { std::size_t line; const char* text; } kLines[] = {
      {3, "\t<DECLARHEAD>"},
      {4, "\t\t<TIN>34567890</TIN>"},
      {10, "\t\t<C_REG>26</C_REG>"},
      {11, "\t\t<C_RAJ>5</C_RAJ>"},
      {12, "\t\t<PERIOD_MONTH>15</PERIOD_MONTH>"},
      {14, "\t\t<PERIOD_YEAR>2013</PERIOD_YEAR>"},
      {15, "\t\t<C_STI_ORIG>265</C_STI_ORIG>"},
      {17, "\t\t<LINKED_DOCS xsi:nil=\"true\"></LINKED_DOCS>"},
      {19, "\t\t<SOFTWARE>OPZ 1.30.15.2</SOFTWARE>"},
      {20, "\t</DECLARHEAD>"},
      {25, "\t\t<HNAME> ТОВ &quot;Ч&quot; </HNAME>"},  // host values as held
      {28, "\t\t<HSTI></HSTI>"},
      {29, "\t\t<HZKV>5</HZKV>"},
      {30, "\t\t<HZY>2013</HZY>"},
      {31, "\t\t<R00G01I>-1</R00G01I>"},  // record count minus 3
      {34, "\t\t<R00G04>0.00</R00G04>"},
      {35, "\t\t<R02G01I>99990</R02G01I>"},
      {36, "\t\t<R02G02I>7</R02G02I>"},
      {38, "\t\t<HKBOS>2345678901</HKBOS>"},  // signatories trimmed
      {41, "\t\t<HBUH></HBUH>"},
      {43, "\t</DECLARBODY>"},
      {44, "</DECLAR>"},
  };
  // The table counts lines from 1, the vector from 0.
  for (const auto& l : kLines) EXPECT_EQ(l.text, lines[l.line - 1]) << "line " << l.line;
  EXPECT_TRUE(lines[17].starts_with("\t\t<D_FILL>")) << lines[17];
  EXPECT_EQ(lines[17].substr(10, 8), lines[41].substr(9, 8)) << "both fill dates";
}

}  // namespace
}  // namespace zelvor
