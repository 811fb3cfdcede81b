/*
 * Checks how a command line is split into report paths and a declaration path, from single byte
 * tests up to the whole plan. The first two tests pass byte strings straight to HoldsNoXml and
 * StartsAReport, and the third passes path spellings to IsNamedAsReport. The last one makes files
 * and links in a temporary folder and plans from their paths, so content, name and number of
 * arguments act together. Tables of cases are walked with EXPECT checks, which let the remaining
 * rows run after a failure and print the row's label or path.
 */
#include "app/conversion_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dbf_builder.h"

namespace zelvor {
namespace {

namespace fs = std::filesystem;
using testing::BuildDbf;
using testing::MakeTempFolder;
using testing::WriteFileBytes;

TEST(ConversionPlanTest, TellsTheStartOfAnXmlFileFromAnyOther) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL bytes inside a literal; without it the string would end at the
  // first one. Both wide-character rows hold U+043C, whose low byte 0x3C is also '<', so a check
  // of that byte alone would take the letter for the start of an element.
  const struct {
    const char* what;
    std::string start;
    // True only when the bytes rule XML out. A start that leaves the question open, such as blanks
    // alone or a bare byte-order mark, expects false.
    bool holds_no_xml;
  } kCases[] = {
      {"an XML declaration", "<?xml version=\"1.0\"?>", false},
      {"an element first", "<DECLAR/>", false},
      {"white space first", " \t\r\n<DECLAR>", false},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF<?xml", false},
      {"UTF-16 little-endian", "\xFF\xFE \0<\0?\0"s, false},
      {"UTF-16 big-endian", "\xFE\xFF\0\n\0<"s, false},
      {"a dBase III table", "\x03\x7A\x0C\x10", true},
      {"a dBase table with a memo", "\x83\x7A", true},
      {"text", "hello <b>", true},
      {"white space only", "  \r\n", false},
      {"a byte-order mark only", "\xEF\xBB\xBF", false},
      {"more white space than is looked at", std::string(kLookedAtBytes, ' '), false},
      {"UTF-16 white space only", "\xFF\xFE \0\n\0"s, false},
      {"UTF-16 with a wide character first", "\xFF\xFE<\x04"s, true},
      {"UTF-16 big-endian that is no '<'", "\xFE\xFF\x04<"s, true},
      {"a NUL first", "\0<"s, true},
      {"a form feed is no XML space", "\f<", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.holds_no_xml, HoldsNoXml(c.start)) << c.what;
}

TEST(ConversionPlanTest, AWellFormedTableIsAReportWhateverItsFirstByte) {
  std::string table = BuildDbf(
      {.fields = {{.name = "NP", .type = 'N'}}, .records = {{.values = {"1"}}, {.values = {"2"}}}});
  std::string damaged = table;
  // Byte 4 is the low byte of the header's record count, which is 2 for this table.
  damaged[4] = 3;  // one record more than the file holds
  const auto length = static_cast<int64_t>(table.size());
  // Besides the usual table mark, these are bytes that XML text, white space or a byte-order mark
  // could start with, and NUL. The intact table must be recognised by its structure under each of
  // them.
  for (const char first : {'\x03', '<', ' ', '\xEF', '\xFF', '\0'}) {
    table[0] = damaged[0] = first;
    EXPECT_TRUE(StartsAReport(table, length)) << int(first);
    // Only the first bytes are read; the length is the file's.
    EXPECT_TRUE(StartsAReport(std::string_view(table).substr(0, 32), length)) << int(first);
    // Once the header and the length disagree, the structure proves nothing, and the answer must
    // be whatever the first bytes alone give.
    EXPECT_EQ(HoldsNoXml(damaged), StartsAReport(damaged, length)) << int(first);
  }
  // With '<' in front, the first byte no longer speaks against XML, so the next two refusals show
  // that the table check itself fails.
  table[0] = '<';
  // The text passed is still whole; only the stated length is short, so the refusal has to come
  // from comparing the header with that length.
  EXPECT_FALSE(StartsAReport(table, length - 2)) << "a table its file cuts short";
  // The fixed part of a DBF header is 32 bytes, so one byte less cannot be judged even though the
  // file's length is right.
  EXPECT_FALSE(StartsAReport(std::string_view(table).substr(0, 31), length)) << "31 bytes";
  EXPECT_FALSE(StartsAReport("", 0)) << "an empty file";
  // Read as a header, blanks would claim 0x20202020 records, over 538 million, which a file of ten
  // million bytes cannot hold.
  EXPECT_FALSE(StartsAReport(std::string(kLookedAtBytes, ' '), 10'000'000)) << "blanks";
}

TEST(ConversionPlanTest, ANameEndingInDbfInAnyLetterCaseIsAReportsName) {
  // Only the spelling is judged, as no file is made here. "a.DBF. ." loses its dots and blank one
  // after another and leaves a.DBF, while "a.dbf\\x." leaves x as the last name. Both kinds of
  // slash separate names.
  const struct {
    const char* path;
    bool report;
  } kCases[] = {
      {"a.dbf", true},
      {"a.DBF", true},
      {"a.Dbf", true},
      {".dbf", true},
      {"C:\\Q1.DbF", true},
      {"a.dbf.xml", false},
      {"a.dbt", false},
      {"adbf", false},
      {"a.db", false},
      {"dbf", false},
      {"", false},
      {"a.dbf.x", false},
      // Windows drops the dots and blanks that end a name, and a last ".":
      // each of these names a.dbf there, and is taken for it on both builds.
      {"a.dbf ", true},
      {"a.dbf.", true},
      {"a.DBF. .", true},
      {"a.dbf\\.", true},
      {"d/a.dbf/./.", true},
      {"a.dbf/..", false},
      {"a.dbf/", false},
      {"...", false},
      {". .", false},
      {"a.dbf\\x.", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.report, IsNamedAsReport(c.path)) << c.path;
}

TEST(ConversionPlanTest, ArgumentTwoIsAReportOnlyWhenItCouldHoldNoDeclaration) {
  const fs::path folder = MakeTempFolder();
  const std::string a = folder / "a.dbf", b = folder / "b.dbf";
  WriteFileBytes(a, "\x03 report a");
  WriteFileBytes(b, "\x03 report b");
  WriteFileBytes(folder / "old.xml", "<?xml?>");
  WriteFileBytes(folder / "empty.xml", "");
  fs::create_directory(folder / "dir");
  // A relative link target is resolved from the folder that holds the link, so this leads to the
  // report written above.
  fs::create_symlink("a.dbf", folder / "link.dbf");
  WriteFileBytes(folder / "xml.dbf", "<?xml?>");
  WriteFileBytes(folder / "empty.DBF", "");
  // One blank more than is looked at pushes the '<' out of view, so the file is judged on blanks
  // alone and may still be a declaration.
  WriteFileBytes(folder / "blanks.xml", std::string(kLookedAtBytes + 1, ' ') + "<DECLAR/>");
  std::string table = BuildDbf({.fields = {{.name = "NP", .type = 'N'}}, .records = {}});
  // Neither the name nor the first byte marks this file as a report; only its header can.
  table[0] = '<';
  WriteFileBytes(folder / "table", table);
  // The name ends in .dbf, yet the link leads to a descriptor of the process itself, and the plan
  // is expected to keep it as the declaration path.
  fs::create_symlink("/dev/stdout", folder / "stdout.dbf");
  // Links whose own names say nothing, to files named .dbf that could hold
  // a declaration (the save would replace them), or to none.
  WriteFileBytes(folder / "e.dbf", "");
  fs::create_symlink("e.dbf", folder / "to_empty.xml");
  fs::create_symlink("xml.dbf", folder / "to_xml.xml");
  // Two links in a row: the .dbf name appears only at the end of the chain, so following a single
  // link would miss it.
  fs::create_symlink("to_xml.xml", folder / "to_link.xml");
  // A link may be made to a target that does not exist, and gone.dbf is never written.
  fs::create_symlink(folder / "gone.dbf", folder / "to_gone.xml");
  fs::create_symlink("old.xml", folder / "to_old.dbf.xml");
  // Each link names the other, so resolving either one ends in an error instead of a file.
  fs::create_symlink("loop2.xml", folder / "loop1.xml");
  fs::create_symlink("loop1.xml", folder / "loop2.xml");
  // A path turns into std::string by itself only where its native characters are char, as on POSIX
  // systems. The name of 304 bytes at the end exceeds the 255 that common file systems allow.
  const std::string old_xml = folder / "old.xml", empty = folder / "empty.xml",
                    none = folder / "none.xml", dir = folder / "dir", link = folder / "link.dbf",
                    dotted = folder / "dir" / ".." / "a.dbf", xml_dbf = folder / "xml.dbf",
                    empty_dbf = folder / "empty.DBF", gone_dbf = folder / "gone.Dbf",
                    blanks = folder / "blanks.xml", lt_table = folder / "table",
                    stdout_dbf = folder / "stdout.dbf", to_empty = folder / "to_empty.xml",
                    to_xml = folder / "to_xml.xml", to_link = folder / "to_link.xml",
                    to_gone = folder / "to_gone.xml", to_old = folder / "to_old.dbf.xml",
                    loop = folder / "loop1.xml",
                    too_long = folder / (std::string(300, 'x') + ".xml");

  // The first argument is the program's name. With two paths, the second one's content, name or
  // link target decides its role; with three or more, each path is a report, in the order given
  // and with repeats kept. An empty second path is still a declaration path, distinct from
  // nullopt, which means that none was named.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> reports;
    std::optional<std::string> declaration_path;
  } kCases[] = {
      {"one report", {"zelvor", a}, {a}, std::nullopt},
      {"two reports", {"zelvor", a, b}, {a, b}, std::nullopt},
      {"three, one named twice", {"zelvor", a, b, a}, {a, b, a}, std::nullopt},
      {"an XML file", {"zelvor", a, old_xml}, {a}, old_xml},
      {"an empty file", {"zelvor", a, empty}, {a}, empty},
      {"a path that names nothing", {"zelvor", a, none}, {a}, none},
      {"a name too long to name anything", {"zelvor", a, too_long}, {a}, too_long},
      {"a loop of links", {"zelvor", a, loop}, {a}, loop},
      {"a folder", {"zelvor", a, dir}, {a}, dir},
      {"a device", {"zelvor", a, "/dev/null"}, {a}, "/dev/null"},
      {"the report itself", {"zelvor", a, a}, {a}, a},
      {"the report through a link", {"zelvor", a, link}, {a}, link},
      {"the report through ..", {"zelvor", a, dotted}, {a}, dotted},
      {"an empty path", {"zelvor", a, ""}, {a}, ""},
      {"an XML file named .dbf", {"zelvor", a, xml_dbf}, {a, xml_dbf}, std::nullopt},
      {"an empty file named .DBF", {"zelvor", a, empty_dbf}, {a, empty_dbf}, std::nullopt},
      {"nothing, named .Dbf", {"zelvor", a, gone_dbf, b}, {a, gone_dbf, b}, std::nullopt},
      {"XML after more blanks than are looked at", {"zelvor", a, blanks}, {a}, blanks},
      {"a table whose first byte is '<'", {"zelvor", a, lt_table}, {a, lt_table}, std::nullopt},
      {"an own descriptor named .dbf", {"zelvor", a, stdout_dbf}, {a}, stdout_dbf},
      {"a link to an empty file named .dbf", {"zelvor", a, to_empty}, {a, to_empty}, std::nullopt},
      {"a link to XML named .dbf", {"zelvor", a, to_xml}, {a, to_xml}, std::nullopt},
      {"links that end at a .dbf", {"zelvor", a, to_link}, {a, to_link}, std::nullopt},
      {"a link to nothing named .dbf", {"zelvor", a, to_gone}, {a, to_gone}, std::nullopt},
      {"a link to XML named otherwise", {"zelvor", a, to_old}, {a}, to_old},
      // Files dropped together: however argument 2 would be taken alone.
      {"three, an XML file second", {"zelvor", a, old_xml, b}, {a, old_xml, b}, std::nullopt},
      {"three, an XML file last", {"zelvor", a, b, old_xml}, {a, b, old_xml}, std::nullopt},
      {"three, an empty file and nothing",
       {"zelvor", a, empty, none},
       {a, empty, none},
       std::nullopt},
      {"three, the report itself second", {"zelvor", a, a, b}, {a, a, b}, std::nullopt},
      {"four, a device among them",
       {"zelvor", a, "/dev/null", b, blanks},
       {a, "/dev/null", b, blanks},
       std::nullopt},
  };
  // The rows share one folder, so planning must leave its files as they are for the later rows to
  // hold.
  for (const auto& c : kCases) {
    const ConversionPlan plan = PlanConversions(c.arguments);
    EXPECT_EQ(c.reports, plan.reports) << c.what;
    EXPECT_EQ(c.declaration_path, plan.declaration_path) << c.what;
  }
}

}  // namespace
}  // namespace zelvor
