#include "declaration/tin_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvor {
namespace {

TEST(TinListTest, KeepsOneEntryPerNumberIgnoringCase) {
  // Lengths around the eight-byte words the hash reads, letters in every
  // position, Latin and Cyrillic (Windows-1251) capitals and small letters.
  const struct { const char* what; std::vector<std::string> added; std::vector<std::string> kept; } kCases[] = {
      {"digits", {"1234567890", "1234567890", "123456789", "12345678901"},
       {"1234567890", "123456789", "12345678901"}},
      {"empty and one byte", {"", "a", "A", ""}, {"", "a"}},
      {"eight and nine bytes", {"abcdefgh", "ABCDEFGH", "abcdefghi", "ABCDEFGHI", "ABCDEFGHJ"},
       {"abcdefgh", "abcdefghi", "ABCDEFGHJ"}},
      {"sixteen and seventeen", {"0123456789abcdeF", "0123456789ABCDEf", "0123456789abcdefZ",
                                 "0123456789ABCDEFz"},
       {"0123456789abcdeF", "0123456789abcdefZ"}},
      {"Cyrillic", {"\xCA\xC0 123456", "\xEA\xE0 123456", "\xA8\xAA", "\xB8\xBA", "\xB8\xBB"},
       {"\xCA\xC0 123456", "\xA8\xAA", "\xB8\xBB"}},
      {"a NUL is a byte like others", {std::string("12\0", 3), "12", std::string("12\0", 3)},
       {std::string("12\0", 3), "12"}},
  };
  for (const auto& c : kCases) {
    TinList list;
    for (const std::string& tin : c.added) list.Add(tin);
    std::vector<std::string> kept;
    for (int32_t i = 0; i < list.Count(); ++i) kept.emplace_back(list.At(i));
    EXPECT_EQ(c.kept, kept) << c.what;
  }
}

TEST(TinListTest, FindsEachOfManyEntries) {
  TinList list;
  list.Reserve(10);  // far fewer than added: the list grows
  for (int i = 0; i < 20000; ++i) EXPECT_TRUE(list.Add("N" + std::to_string(i)));
  for (int i = 0; i < 20000; i += 7) EXPECT_FALSE(list.Add("n" + std::to_string(i))) << i;
  EXPECT_EQ(20000, list.Count());
  EXPECT_EQ("N12345", list.At(12345));
}

}  // namespace
}  // namespace zelvor
