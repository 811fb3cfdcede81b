/*
 * Checks two text lookups against tables of cases: a substring search that counts bytes from 1 and
 * uses 0 for no match, and the reading of a tag's value from a list of lines. Each row of the
 * second table is turned into a WorkList, searched through a pointer, and checked for both the
 * value and an unchanged line count. A null list and an empty one count as ordinary input.
 */
#include "host/tag_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/work_list.h"

namespace zelvor {
namespace {

WorkList ListOf(const std::vector<std::string>& lines) {
  WorkList list;
  for (const std::string& line : lines) list.Append(line);
  return list;
}

TEST(FindPositionTest, GivesTheOneBasedPlaceOfTheFirstMatch) {
  // In "abcabc" the pattern "bc" gives 2, the earlier of its two places. An empty text or an empty
  // pattern gives 0 as well.
  const struct { std::string_view text, pattern; std::size_t expected; } kCases[] = {
      {"abcabc", "bc", 2}, {"abc", "abc", 1}, {"abc", "abcd", 0}, {"abc", "B", 0},
      {"", "a", 0},        {"abc", "", 0},    {"a\xCA", "\xCA", 2},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, FindPosition(c.text, c.pattern)) << c.text << " / " << c.pattern;
  }
}

TEST(GetTagValueTest, TakesTheValueFromTheFirstQualifyingLine) {
  using Lines = std::vector<std::string>;
  // A line qualifies when its first end tag comes after its start tag. The value is the trimmed
  // line up to that end tag, with the start tag cut out, so "x<TIN>123</TIN>y" gives "x123".
  const struct { const char* what; Lines lines; std::string tag, expected; } kCases[] = {
      {"plain element", {"<SETTINGS>", "<TIN>123</TIN>"}, "TIN", "123"},
      {"bytes before the start tag stay, after the end tag go", {"x<TIN>123</TIN>y"}, "TIN", "x123"},
      {"the line is trimmed, the value is not", {" \t<TIN> 1 2 </TIN>\t\x01"}, "TIN", " 1 2 "},
      {"the first end tag ends the value", {"<A>1</A>2</A>"}, "A", "1"},
      {"an end tag before the start tag passes the line over",
       {"</TIN><TIN>5</TIN>", "<TIN>6</TIN>"}, "TIN", "6"},
      {"an element over several lines is not found there",
       {"<TIN>12", "</TIN>", "<TIN>34</TIN>"}, "TIN", "34"},
      {"the first line wins even when empty", {"<TIN></TIN>", "<TIN>9</TIN>"}, "TIN", ""},
      {"attributes or an empty element do not match",
       {"<TIN a=\"1\">5</TIN>", "<TIN/>", "<TIN>7</TIN>"}, "TIN", "7"},
      {"letter case matters", {"<tin>1</tin>"}, "TIN", ""},
      {"the closing bracket belongs to the tag",
       {"<C_STI_TIN>39</C_STI_TIN>", "<C_STI>2650</C_STI>"}, "C_STI", "2650"},
      {"references stay undecoded", {"<NAME>A &amp; &quot;B&quot;</NAME>"}, "NAME", "A &amp; &quot;B&quot;"},
      {"bytes stay undecoded", {"<NAME>\xCA\xE8\xBF\xE2</NAME>"}, "NAME", "\xCA\xE8\xBF\xE2"},
      {"the tag is used untrimmed", {"<TIN>1</TIN>", "< TIN>2</ TIN>"}, " TIN", "2"},
      {"a tag of blanks finds nothing", {"<  >1</  >"}, "  ", ""},
      {"an empty tag finds nothing", {"<>1</>"}, "", ""},
      {"no such element", {"<TIN>1</TIN>"}, "NAME", ""},
  };
  for (const auto& c : kCases) {
    const WorkList list = ListOf(c.lines);
    EXPECT_EQ(c.expected, GetTagValue(&list, c.tag)) << c.what;
    // Reading a value must not use up lines, since the same list may be asked for further tags.
    EXPECT_EQ(c.lines.size(), list.Count()) << c.what;
  }
}

TEST(GetTagValueTest, WithoutLinesGivesEmptyText) {
  const WorkList empty;
  EXPECT_EQ("", GetTagValue(&empty, "TIN"));
  EXPECT_EQ("", GetTagValue(nullptr, "TIN"));
}

}  // namespace
}  // namespace zelvor
