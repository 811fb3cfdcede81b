/*
 * Compares what Trim returns for byte strings and for one UTF-16 view with the expected text.
 */
#include "text/trim.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(TrimTest, DropsBlanksAndControlBytesAtBothEnds) {
  const struct { std::string_view input, expected; } kCases[] = {
      {"", ""},
      {" \t12 34\r\n", "12 34"},
      {"\x01x\x20", "x"},
      {"\xA0x\xA0", "\xA0x\xA0"},  // the no-break space 0xA0 is kept
      {" \t\r\n", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, Trim(c.input)) << "input: " << c.input;
  // U+FEFF stops the trimming: only the blank before it and the tab go.
  EXPECT_EQ(u"\uFEFFx", Trim(std::u16string_view(u" \uFEFFx\t")));
}

}  // namespace
}  // namespace zelvor
