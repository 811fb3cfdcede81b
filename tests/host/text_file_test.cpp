/*
 * Checks how a file's bytes become lines of Windows-1251 text. The exact encoding marker makes the
 * loader keep the bytes, and without it they are read as UTF-8 and converted. The fixture writes
 * bytes to a temporary folder and loads them into a list that already holds a line, which shows
 * that success replaces the contents. A failed load must leave the list alone.
 */
#include "host/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/tag_value.h"
#include "support/dbf_builder.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const WorkList& list) {
  Lines lines;
  // Copies each line into a string of its own, so the result can outlive the list.
  for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list.At(i));
  return lines;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testing::MakeTempFolder(); }

  // Loads |bytes| from a file; the list starts with one line that must go.
  Lines Load(const std::string& bytes) {
    const std::string path = folder_ + "/host.xml";
    testing::WriteFileBytes(path, bytes);
    WorkList list;
    list.Append("old");
    EXPECT_TRUE(LoadTextFile(path, list));
    return LinesOf(list);
  }

  std::string folder_;
};

// "Київ" in Windows-1251 and in UTF-8.
const std::string kKyivCp1251 = "\xCA\xE8\xBF\xE2";
const std::string kKyivUtf8 = "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2";

std::string Element(const std::string& value) { return "<N>" + value + "</N>"; }

TEST_F(TextFileTest, TheExactMarkerChoosesWindows1251AndAnythingElseUtf8) {
  const std::string head = "<?xml version=\"1.0\" ";
  // Without the marker, a character that Windows-1251 lacks and a byte that forms no character
  // each become one "?". So 0xDE 0xB3 0xEB gives two marks, one for the pair and one for the last
  // byte. Text ends at the first zero byte, which is why the UTF-16BE row gives no lines. Rows
  // with zero bytes pass a length, because a plain literal would stop there, and "?" "?<" is split
  // so that it cannot be read as a trigraph.
  const struct { const char* what; std::string bytes; Lines expected; } kCases[] = {
      {"exact marker", head + "encoding=\"windows-1251\"?>\r\n" + Element(kKyivCp1251) + "\r\n",
       {head + "encoding=\"windows-1251\"?>", Element(kKyivCp1251)}},
      {"marker in a later comment", Element(kKyivCp1251) + "\r\n<!-- encoding=\"windows-1251\" -->",
       {Element(kKyivCp1251), "<!-- encoding=\"windows-1251\" -->"}},
      {"UTF-8 without a marker", Element(kKyivUtf8), {Element(kKyivCp1251)}},
      {"single quotes", "encoding='windows-1251'\n" + Element(kKyivCp1251),
       {"encoding='windows-1251'", Element("????")}},
      {"capitals", "encoding=\"Windows-1251\"\n" + Element(kKyivCp1251),
       {"encoding=\"Windows-1251\"", Element("????")}},
      // 0xDE 0xB3 ("Ші") happen to form one well-formed UTF-8 character.
      {"a pair that forms a character", "encoding = \"windows-1251\"\n" + Element("\xDE\xB3\xEB"),
       {"encoding = \"windows-1251\"", Element("??")}},
      {"marker after the first zero byte",
       Element("\xCA") + '\0' + "encoding=\"windows-1251\"", {Element("?")}},
      {"byte-order mark kept", "\xEF\xBB\xBF<A>1</A>\r\n", {"?<A>1</A>"}},
      {"UTF-16LE with a mark", std::string("\xFF\xFE<\0A\0>\0", 8), {"?" "?<"}},
      {"UTF-16BE without a mark", std::string("\0<\0A\0>", 6), {}},
      {"empty file", "", {}},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, Load(c.bytes)) << c.what;
}

TEST_F(TextFileTest, AByteOrderMarkBecomesPartOfAValueOnTheFirstLine) {
  testing::WriteFileBytes(folder_ + "/bom.xml", "\xEF\xBB\xBF<A>1</A>\r\n<B>2</B>");
  WorkList list;
  ASSERT_TRUE(LoadTextFile(folder_ + "/bom.xml", list));
  // The mark turns into "?" ahead of the start tag, and GetTagValue keeps bytes that stand before
  // the start tag.
  EXPECT_EQ("?1", GetTagValue(&list, "A"));
  EXPECT_EQ("2", GetTagValue(&list, "B"));
}

TEST_F(TextFileTest, AMissingFileOrAFolderLeavesTheListUntouched) {
  ::mkdir((folder_ + "/folder").c_str(), 0755);
  // A folder can be opened for reading on some systems, so it is tested apart from a path that
  // does not exist.
  for (const std::string& path : {folder_ + "/missing.xml", folder_ + "/folder", folder_}) {
    WorkList list;
    list.Append("kept");
    EXPECT_FALSE(LoadTextFile(path, list)) << path;
    EXPECT_EQ(Lines{"kept"}, LinesOf(list)) << path;
  }
}

}  // namespace
}  // namespace zelvor
