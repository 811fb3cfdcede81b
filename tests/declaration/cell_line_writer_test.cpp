#include "declaration/cell_line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/work_list.h"

namespace zelvor {
namespace {

std::string_view Text(const RowNumberText& text) { return {text.bytes, text.size}; }

TEST(CellLineWriterTest, AdvancedRowNumberTextIsTheNextNumbersText) {
  RowNumberText text = MakeRowNumberText(0);
  for (int32_t n = 0; n < 1'200'000; ++n) {
    RowNumberText advanced = text;
    const bool advanced_in_place = AdvanceRowNumberText(&advanced);
    const RowNumberText expected = MakeRowNumberText(n + 1);
    if (advanced_in_place) {
      ASSERT_EQ(Text(expected), Text(advanced)) << n;
    } else {
      // Only where the next number has one digit more; the text is kept.
      ASSERT_EQ(Text(text), Text(advanced)) << n;
      ASSERT_EQ(Text(text).size() + 1, Text(expected).size()) << n;
    }
    text = expected;
  }
}

TEST(CellLineWriterTest, WritesEachValueLengthWhole) {
  // Values of every length from 0 to 40 bytes, each copied in its own way.
  WorkList list;
  std::string expected;
  const CellLineWriter lines("T1RXXXXG03A");
  const std::string all = "0123456789abcdefghijklmnopqrstuvwxyzABCDE";
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string value = all.substr(0, size);
    lines.Append(list, MakeRowNumberText(static_cast<int32_t>(size)), value, size % 2 == 0);
    expected += "\t\t<T1RXXXXG03A ROWNUM=\"" + std::to_string(size) + "\">" + value +
                "</T1RXXXXG03A>\r\n";
  }
  EXPECT_EQ(41u, list.Count());
  EXPECT_EQ(expected, list.SavedText());
  EXPECT_EQ("\t\t<T1RXXXXG03A ROWNUM=\"3\">012</T1RXXXXG03A>", list.At(3));
}

TEST(CellLineWriterTest, ShortLinesWrittenInARunAreTheLinesAppendWrites) {
  // Every value length from 0 to 16 and row numbers of one to eleven
  // characters, each part copied sixteen bytes at a time over the next.
  const std::string all = "0123456789abcdefXXXXXXXXXXXXXXXX";  // bytes past a value are read
  const int32_t kRows[] = {0, 7, 42, 99990, -2147483647 - 1, 2147483647};
  const CellLineWriter lines("T1RXXXXG03A");
  WorkList appended;
  WorkList run;
  run.Append("head");
  char* out = run.StartLine(17 * std::size(kRows) * CellLineWriter::kShortLineRoom);
  std::size_t count = 0;
  for (std::size_t size = 0; size <= 16; ++size) {
    for (const int32_t row : kRows) {
      lines.Append(appended, MakeRowNumberText(row), all.substr(0, size), false);
      out = lines.WriteShortLine(out, MakeRowNumberText(row), all.data(), size);
      ++count;
    }
  }
  run.EndUnindexedLines(out, count);
  run.Append("tail");
  EXPECT_EQ("head\r\n" + std::string(appended.SavedText()) + "tail\r\n", run.SavedText());
  ASSERT_EQ(count + 2, run.Count());
  EXPECT_EQ(std::string_view("\t\t<T1RXXXXG03A ROWNUM=\"2147483647\">0123456789abcdef</T1RXXXXG03A>"),
            run.At(count));
  EXPECT_EQ("tail", run.At(count + 1));
}

}  // namespace
}  // namespace zelvor
