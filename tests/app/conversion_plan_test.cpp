#include "app/conversion_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dbf_builder.h"

namespace zelvor {
namespace {

namespace fs = std::filesystem;
using testing::MakeTempFolder;
using testing::WriteFileBytes;

TEST(ConversionPlanTest, TellsTheStartOfAnXmlFileFromAnyOther) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string start;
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
      {"white space only", "  \r\n", true},
      {"a byte-order mark only", "\xEF\xBB\xBF", true},
      {"UTF-16 with a wide character first", "\xFF\xFE<\x04"s, true},
      {"UTF-16 big-endian that is no '<'", "\xFE\xFF\x04<"s, true},
      {"a NUL first", "\0<"s, true},
      {"a form feed is no XML space", "\f<", true},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.holds_no_xml, HoldsNoXml(c.start)) << c.what;
}

TEST(ConversionPlanTest, ArgumentTwoIsAReportOnlyWhenItCouldHoldNoDeclaration) {
  const fs::path folder = MakeTempFolder();
  const std::string a = folder / "a.dbf", b = folder / "b.dbf";
  WriteFileBytes(a, "\x03 report a");
  WriteFileBytes(b, "\x03 report b");
  WriteFileBytes(folder / "old.xml", "<?xml?>");
  WriteFileBytes(folder / "empty.xml", "");
  fs::create_directory(folder / "dir");
  fs::create_symlink("a.dbf", folder / "link.dbf");
  const std::string old_xml = folder / "old.xml", empty = folder / "empty.xml",
                    none = folder / "none.xml", dir = folder / "dir",
                    link = folder / "link.dbf", dotted = folder / "dir" / ".." / "a.dbf";

  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> reports;
    std::optional<std::string> declaration_path;
  } kCases[] = {
      {"one report", {"zelvor", a}, {a}, std::nullopt},
      {"two reports", {"zelvor", a, b}, {a, b}, std::nullopt},
      {"three, one named twice", {"zelvor", a, b, a}, {a, b, a}, std::nullopt},
      {"an XML file", {"zelvor", a, old_xml, b}, {a}, old_xml},
      {"an empty file", {"zelvor", a, empty}, {a}, empty},
      {"a path that names nothing", {"zelvor", a, none, b}, {a}, none},
      {"a folder", {"zelvor", a, dir}, {a}, dir},
      {"a device", {"zelvor", a, "/dev/null"}, {a}, "/dev/null"},
      {"the report itself", {"zelvor", a, a}, {a}, a},
      {"the report through a link", {"zelvor", a, link}, {a}, link},
      {"the report through ..", {"zelvor", a, dotted}, {a}, dotted},
      {"an empty path", {"zelvor", a, ""}, {a}, ""},
  };
  for (const auto& c : kCases) {
    const ConversionPlan plan = PlanConversions(c.arguments);
    EXPECT_EQ(c.reports, plan.reports) << c.what;
    EXPECT_EQ(c.declaration_path, plan.declaration_path) << c.what;
  }
}

}  // namespace
}  // namespace zelvor
