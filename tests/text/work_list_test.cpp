#include "text/work_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zelvor {
namespace {

std::vector<std::string> Lines(const WorkList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list.At(i));
  return lines;
}

TEST(WorkListTest, SplitsLinesAtEveryKindOfBreak) {
  using Lines_ = std::vector<std::string>;
  const struct { const char* what; std::string text; Lines_ expected; } kCases[] = {
      {"empty text", "", {}},
      {"one line without a break", "a", {"a"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"LF CR gives an empty line", "a\n\rb", {"a", "", "b"}},
      {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
      {"ends at the first NUL", std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {"only a break", "\r\n", {""}},
  };
  for (const auto& c : kCases) {
    WorkList list;
    list.Append("old");
    list.ReplaceWithLinesOf(c.text);
    EXPECT_EQ(c.expected, Lines(list)) << c.what;
  }
}

TEST(WorkListTest, SavedTextEndsEveryLineWithCrLf) {
  WorkList list;
  list.Append("<A>");
  list.AppendJoined({"\t", "<B>", "x", "</B>"});
  list.Reserve(1000, 10);  // room only: no line changes
  list.Append("");
  EXPECT_EQ(3u, list.Count());
  EXPECT_EQ("\t<B>x</B>", list.At(1));
  EXPECT_EQ("<A>\r\n\t<B>x</B>\r\n\r\n", list.SavedText());
  list.Clear();
  EXPECT_EQ(0u, list.Count());
  EXPECT_EQ("", list.SavedText());
}

TEST(WorkListTest, AppendsPiecesTakenFromItsOwnLinesWhileGrowing) {
  WorkList list;
  list.Append("0123456789");
  std::string expected = "0123456789\r\n";
  for (int i = 0; i < 12; ++i) {  // the text doubles each time, outgrowing its room
    const std::string_view last = list.At(list.Count() - 1);
    const std::string copy(last);
    list.AppendJoined({last, std::string_view(), last});
    expected += copy + copy + "\r\n";
  }
  EXPECT_EQ(13u, list.Count());
  EXPECT_EQ(expected, list.SavedText());
}

TEST(WorkListTest, LinesWrittenInPlaceKeepOnlyTheirBytes) {
  WorkList list;
  list.Append("head");
  std::string expected = "head\r\n";
  for (int i = 0; i < 3000; ++i) {  // from no room to many times the first block
    const std::string line = std::to_string(i) + std::string(i % 40, 'x');
    char* out = list.StartLine(line.size() + 16);
    std::fill(out, out + line.size() + 16, '#');  // beyond the line: not kept
    std::copy(line.begin(), line.end(), out);
    list.EndLine(out + line.size());
    expected += line + "\r\n";
    if (i % 1000 == 0) {
      list.AppendJoined({"joined ", line});
      expected += "joined " + line + "\r\n";
    }
  }
  EXPECT_EQ(3004u, list.Count());
  EXPECT_EQ("2999" + std::string(2999 % 40, 'x'), list.At(3003));
  EXPECT_EQ("joined 1000", list.At(1003));
  EXPECT_EQ(expected, list.SavedText());
}

TEST(WorkListTest, FindsUnindexedLinesAmongIndexedOnes) {
  WorkList list;
  std::vector<std::string> expected;
  const auto write = [&](const std::string& line, bool indexed) {
    char* out = list.StartLine(line.size());
    std::copy(line.begin(), line.end(), out);
    if (indexed) {
      list.EndLine(out + line.size());
    } else {
      list.EndUnindexedLine(out + line.size());
    }
    expected.push_back(line);
  };
  write("unindexed first", false);
  write("", false);
  list.Append("appended");
  expected.push_back("appended");
  for (int i = 0; i < 50; ++i) write("cell " + std::to_string(i), i % 20 == 7);
  write("indexed \r\n holding a break", true);
  write("unindexed last", false);
  EXPECT_EQ(expected.size(), list.Count());
  EXPECT_EQ(expected[0], list.At(0));  // none indexed before it
  // Indexed ones keep any bytes; the line breaks of the saved text stay the lines'.
  std::vector<std::string> lines = Lines(list);
  EXPECT_EQ(expected, lines);
  list.Clear();
  EXPECT_EQ(0u, list.Count());
  list.Append("after clearing");
  EXPECT_EQ("after clearing", list.At(0));
}

// A list that spills holds one block of text at most, hands over whole
// lines in order, and finds the lines it still holds, indexed or not.
TEST(WorkListTest, SpillsWholeLinesInOrderAndKeepsOneBlock) {
  WorkList list;
  list.Append("head before the spill");
  std::string spilled;
  std::size_t spills = 0;
  list.SpillInto([&](std::string_view text) {
    EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
    spilled += text;
    ++spills;
  });
  list.Reserve(std::size_t{1} << 30, 0);  // a hint it does not take
  std::string expected = "head before the spill\r\n";
  std::vector<std::string> lines = {"head before the spill"};
  const auto write = [&](const std::string& line, int how) {
    if (how == 0) {
      list.AppendJoined({"joined ", line});
      lines.push_back("joined " + line);
    } else {
      char* out = list.StartLine(line.size() + 16);
      std::copy(line.begin(), line.end(), out);
      if (how == 1) list.EndLine(out + line.size());
      if (how == 2) list.EndUnindexedLine(out + line.size());
      if (how == 3) {  // two lines ended at once
        out += line.size();
        out = std::copy_n("\r\nx\r\n", 5, out);
        list.EndUnindexedLines(out, 2);
        lines.push_back(line);
        lines.push_back("x");
        expected += line + "\r\nx\r\n";
        return;
      }
      lines.push_back(line);
    }
    expected += lines.back() + "\r\n";
  };
  for (int i = 0; i < 60000; ++i) write("cell " + std::to_string(i) + std::string(i % 50, 'y'), i % 4);
  const std::string longer(3 * WorkList::kSpillBlockBytes, 'L');  // longer than the block
  write(longer, 1);
  write("after the long line", 2);

  EXPECT_GE(spills, 2u);
  EXPECT_EQ(lines.size(), list.Count());
  EXPECT_EQ(expected, spilled + std::string(list.SavedText()));
  ASSERT_GT(list.SpilledCount(), 0u);
  for (std::size_t i = list.SpilledCount(); i < list.Count(); ++i) {
    EXPECT_EQ(lines[i], list.At(i)) << i;
  }
  // Once the long line went, the block is back within its size.
  write("short", 2);
  EXPECT_LE(list.SavedText().size(), WorkList::kSpillBlockBytes);
  EXPECT_EQ(expected, spilled + std::string(list.SavedText()));
}

// A line joined from pieces of the list's own text, when the block is
// full, is copied before anything is spilled or written over.
TEST(WorkListTest, SpillingListAppendsPiecesOfItsOwnLines) {
  WorkList list;
  std::string spilled;
  list.SpillInto([&](std::string_view text) { spilled += text; });
  const std::string line(WorkList::kSpillBlockBytes / 3, 'p');
  list.Append(line);
  std::string expected = line + "\r\n";
  for (int i = 0; i < 4; ++i) {
    const std::string_view last = list.At(list.Count() - 1);
    const std::string copy(last);
    list.AppendJoined({last});
    expected += copy + "\r\n";
  }
  EXPECT_EQ(expected, spilled + std::string(list.SavedText()));
  EXPECT_EQ(line, list.At(4));
}

}  // namespace
}  // namespace zelvor
