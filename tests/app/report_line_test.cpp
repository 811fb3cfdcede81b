/*
 * Checks the line that names a report among several, with unprintable characters replaced so that
 * a name cannot break or restyle the message.
 */
#include "app/report_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvor {
namespace {

TEST(ReportLineTest, NamesTheReportOnOneLineOnlyWithSeveralReports) {
  const ConversionPlan one{{"a.dbf"}, "out.xml"};
  EXPECT_EQ("", ReportLine(one, "a.dbf"));
  const ConversionPlan several{{"a.dbf", "b.dbf"}, std::nullopt};
  const struct {
    const char* what;
    // The C1 case splits its literal because a hex escape would take the following b as another
    // digit.
    std::string name;
    // One question mark stands for each character, not byte: C2 85 gives one, the invalid FF FE
    // two.
    std::string line;
  } kCases[] = {
      {"a plain name", "a.dbf", "\r\na.dbf"},
      {"a path with blanks", "C:\\Мої звіти\\b 1.dbf", "\r\nC:\\Мої звіти\\b 1.dbf"},
      {"a line feed", "gone\nFatal error\nb.dbf", "\r\ngone?Fatal error?b.dbf"},
      {"a CR LF", "a\r\nb.dbf", "\r\na??b.dbf"},
      {"a tab and DEL", "a\tb\x7f.dbf", "\r\na?b?.dbf"},
      {"an escape sequence", "\x1b[2Ka.dbf", "\r\n?[2Ka.dbf"},
      {"bytes that are no UTF-8", "\xff\xfe.dbf", "\r\n??.dbf"},
      {"C1 controls: next line, an escape",
       "a\xC2\x85"
       "b\xC2\x9B.dbf",
       "\r\na?b?.dbf"},
      {"a line separator", "a\xE2\x80\xA8.dbf", "\r\na?.dbf"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.line, ReportLine(several, c.name)) << c.what;
}

}  // namespace
}  // namespace zelvor
