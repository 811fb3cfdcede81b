#include "text/cp1251.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(Cp1251Test, EveryByteSurvivesTheRoundTrip) {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  const std::u16string wide = Utf16FromCp1251(all_bytes);
  ASSERT_EQ(256u, wide.size());
  EXPECT_EQ(all_bytes, Cp1251FromUtf16(wide));
}

TEST(Cp1251Test, MapsTheCyrillicAndTheSpecialBytes) {
  const struct { unsigned char byte; char16_t unit; } kCases[] = {
      {0x41, u'A'},    {0xC0, u'А'},    {0xFF, u'я'},    {0xA8, u'Ё'},    {0xB8, u'ё'},
      {0xAA, u'Є'},    {0xBA, u'є'},    {0xB2, u'І'},    {0xB3, u'і'},    {0xAF, u'Ї'},
      {0xBF, u'ї'},    {0xA5, u'Ґ'},    {0xB4, u'ґ'},    {0x88, u'€'},    {0xB9, u'№'},
      {0x98, u'\u0098'},  // undefined in the code page: kept as U+0098
      {0xA0, u'\u00A0'},
  };
  for (const auto& c : kCases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(std::u16string(1, c.unit), Utf16FromCp1251(byte)) << int(c.byte);
  }
}

TEST(Cp1251Test, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ("a?b??", Cp1251FromUtf16(u"a\u4E2Db\U0001F600"));  // a pair is two units
}

TEST(Utf8Test, DecodesWellFormedTextAndSubstitutesTheRest) {
  const struct { const char* what; std::string utf8; std::u16string expected; } kCases[] = {
      {"ascii", "TIN", u"TIN"},
      {"cyrillic", "Київ", u"Київ"},
      {"byte-order mark kept", "\xEF\xBB\xBFx", u"\uFEFFx"},
      {"beyond U+FFFF", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"windows-1251 bytes", "\xCA\xE8\xBF\xE2", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"cut short", "\xE2\x82", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : kCases) {
    const std::u16string decoded = Utf16FromUtf8(c.utf8);
    EXPECT_EQ(c.expected, decoded) << c.what;
    EXPECT_LE(decoded.size(), c.utf8.size()) << c.what;
  }
}

TEST(Utf8Test, Cp1251AndUtf8MeetThroughUtf16) {
  EXPECT_EQ("\xCE\xF8\xE8\xE1\xEA\xE0", Cp1251FromUtf8("Ошибка"));
  EXPECT_EQ("Ошибка", Utf8FromCp1251("\xCE\xF8\xE8\xE1\xEA\xE0"));
}

}  // namespace
}  // namespace zelvor
