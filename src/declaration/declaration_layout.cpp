/*
 * Appends the lines of an XML declaration that stand before and after its table. The head mixes
 * fixed codes with host values and the period read from the table; the closing takes its two
 * numbers from the caller. The head leaves the root and body elements open and the closing ends
 * them, so the order is head, table lines, closing, all on one WorkList.
 */
#include "declaration/declaration_layout.h"

#include <string>
#include <string_view>

#include "dbf/dbf_file.h"
#include "declaration/report_period.h"
#include "host/host_settings.h"
#include "text/char_range.h"
#include "text/number_text.h"
#include "text/trim.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

constexpr std::string_view kTab = "\t";
constexpr std::string_view kTwoTabs = "\t\t";

// Appends an element on a line of its own: tabs, <name>value</name>.
void AppendElement(WorkList& work_list, std::string_view tabs, std::string_view name,
                   std::string_view value) {
  // The name is written twice, so the tags always match. The value goes in unescaped and must be
  // XML text already; an empty one gives <name></name>.
  work_list.AppendJoined({tabs, "<", name, ">", value, "</", name, ">"});
}

}  // namespace

// Moves the table to record 0 on the way, so a caller cannot count on the record it stood at
// before.
void AppendDeclarationHead(WorkList& work_list, const HostSettings& host, TDbf_File& table) {
  // Nothing here converts text, so host values must already be in the encoding named.
  work_list.Append("<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
  work_list.Append(
      "<DECLAR xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:noNamespaceSchemaLocation=\"J0500103.xsd\">");
  work_list.AppendJoined({kTab, "<DECLARHEAD>"});
  AppendElement(work_list, kTwoTabs, "TIN", host.TIN);
  AppendElement(work_list, kTwoTabs, "C_DOC", "J05");
  AppendElement(work_list, kTwoTabs, "C_DOC_SUB", "001");
  AppendElement(work_list, kTwoTabs, "C_DOC_VER", "3");
  AppendElement(work_list, kTwoTabs, "C_DOC_TYPE", "0");
  AppendElement(work_list, kTwoTabs, "C_DOC_CNT", "3");
  // C_REG and C_RAJ are both cut from the value that C_STI_ORIG carries whole.
  AppendElement(work_list, kTwoTabs, "C_REG", CharRange(host.C_STI, 1, 2));
  AppendElement(work_list, kTwoTabs, "C_RAJ", CharRange(host.C_STI, 3, 2));

  // Read once for head and body, so PERIOD_MONTH agrees with HZKV and PERIOD_YEAR with HZY.
  const ReportPeriod period = ReadReportPeriod(table);
  const std::string quarter = IntegerText(period.quarter);
  const std::string year = IntegerText(period.year);
  // Three times the quarter as a 32-bit product, wrapping like the processor.
  const auto month = static_cast<int32_t>(3u * static_cast<uint32_t>(period.quarter));

  // Quarter 1 gives 3 and quarter 4 gives 12; a missing PERIOD column reads as 0 and gives 0.
  AppendElement(work_list, kTwoTabs, "PERIOD_MONTH", IntegerText(month));
  AppendElement(work_list, kTwoTabs, "PERIOD_TYPE", "2");
  AppendElement(work_list, kTwoTabs, "PERIOD_YEAR", year);
  AppendElement(work_list, kTwoTabs, "C_STI_ORIG", host.C_STI);
  AppendElement(work_list, kTwoTabs, "C_DOC_STAN", "1");
  work_list.AppendJoined({kTwoTabs, "<LINKED_DOCS xsi:nil=\"true\"></LINKED_DOCS>"});
  AppendElement(work_list, kTwoTabs, "D_FILL", FillDate());
  AppendElement(work_list, kTwoTabs, "SOFTWARE", "OPZ 1.30.15.2");
  work_list.AppendJoined({kTab, "</DECLARHEAD>"});
  // Stays open for the table's lines; AppendDeclarationClosing ends it.
  work_list.AppendJoined({kTab, "<DECLARBODY>"});
  AppendElement(work_list, kTwoTabs, "HTIN", host.TIN);
  AppendElement(work_list, kTwoTabs, "HPAGES", "1");
  AppendElement(work_list, kTwoTabs, "HZ", "1");
  AppendElement(work_list, kTwoTabs, "HNAME", host.NAME);
  AppendElement(work_list, kTwoTabs, "HLOC", host.ADRESS);
  AppendElement(work_list, kTwoTabs, "HTINSTI", host.C_STI_TIN);
  AppendElement(work_list, kTwoTabs, "HSTI", host.tax_office_name);
  AppendElement(work_list, kTwoTabs, "HZKV", quarter);
  AppendElement(work_list, kTwoTabs, "HZY", year);
  // The record count is never negative, so minus 3 cannot overflow.
  AppendElement(work_list, kTwoTabs, "R00G01I", IntegerText(table.RecordCount() - 3));
  AppendElement(work_list, kTwoTabs, "R00G02I", "0");
  AppendElement(work_list, kTwoTabs, "R00G03I", "1");
  AppendElement(work_list, kTwoTabs, "R00G04", "0.00");
}

void AppendDeclarationClosing(WorkList& work_list, const HostSettings& host,
                              int32_t highest_row_number, int32_t taxpayer_count) {
  AppendElement(work_list, kTwoTabs, "R02G01I", IntegerText(highest_row_number));
  AppendElement(work_list, kTwoTabs, "R02G02I", IntegerText(taxpayer_count));
  AppendElement(work_list, kTwoTabs, "R02G03I", "1");
  // Only the four signatory values are trimmed; the head writes its host values with any blanks
  // they hold.
  AppendElement(work_list, kTwoTabs, "HKBOS", Trim(host.DINN));
  AppendElement(work_list, kTwoTabs, "HBOS", Trim(host.DFIO));
  AppendElement(work_list, kTwoTabs, "HKBUH", Trim(host.BINN));
  AppendElement(work_list, kTwoTabs, "HBUH", Trim(host.BFIO));
  // The clock is read again, so this date is later than D_FILL when midnight falls between the two
  // calls.
  AppendElement(work_list, kTwoTabs, "HFILL", FillDate());
  // Ends the elements in reverse order of their opening; nothing may follow the root's end tag.
  work_list.AppendJoined({kTab, "</DECLARBODY>"});
  work_list.Append("</DECLAR>");
}

}  // namespace zelvor
