/*
 * Checks the conversions between Windows-1251, UTF-8 and UTF-16, and the form of a text that is
 * shown to the user. What the target cannot hold is replaced, not refused: by '?' in Windows-1251
 * and in displayed text, by U+FFFD in Unicode. Malformed UTF-8 is replaced byte by byte, so the
 * number of marks matters as much as their place.
 */
#include "text/cp1251.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(Cp1251Test, EveryByteSurvivesTheRoundTrip) {
  std::string all_bytes;
  // Byte 0 comes first, so the conversions must go by length and not stop at a NUL.
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  const std::u16string wide = Utf16FromCp1251(all_bytes);
  ASSERT_EQ(256u, wide.size());
  EXPECT_EQ(all_bytes, Cp1251FromUtf16(wide));
}

TEST(Cp1251Test, MapsTheCyrillicAndTheSpecialBytes) {
  // The letters from А to я fill 0xC0 to 0xFF in order; the others, such as Ґ at 0xA5, are
  // scattered and need cases of their own.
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
  // Each byte outside a well-formed sequence gives one U+FFFD. In CA E8 BF E2 the lead bytes lack
  // the continuation bytes they call for, so four marks come out; ED A0 80 would be U+D800, which
  // UTF-8 does not allow.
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
    // A bad byte gives one unit and a four-byte sequence two, so the UTF-16 text has no more units
    // than the input has bytes.
    EXPECT_LE(decoded.size(), c.utf8.size()) << c.what;
  }
}

TEST(Utf8Test, Cp1251AndUtf8MeetThroughUtf16) {
  EXPECT_EQ("\xCE\xF8\xE8\xE1\xEA\xE0", Cp1251FromUtf8("Ошибка"));
  EXPECT_EQ("Ошибка", Utf8FromCp1251("\xCE\xF8\xE8\xE1\xEA\xE0"));
}

TEST(Utf8Test, DisplayableTextKeepsWellFormedUtf8AndMarksEveryOtherByte) {
  // After a bad byte, reading resumes at the next one: E2 82 before "z" gives two marks and keeps
  // the "z". F4 90 80 80 would be U+110000, one past the last code point.
  const struct { const char* what; std::string text, expected; } kCases[] = {
      {"a UTF-8 path as typed", "/nonexist/декларація.xml", "/nonexist/декларація.xml"},
      {"U+02BC and beyond U+FFFF", "Обʼєднання \xF0\x9F\x98\x80", "Обʼєднання \xF0\x9F\x98\x80"},
      {"windows-1251 bytes", "/tmp/\xE4\xE5\xEA.xml", "/tmp/???.xml"},
      {"a lone continuation byte", "a\x80z", "a?z"},
      {"cut short at the end", "x\xD0", "x?"},
      {"cut short before ASCII", "\xE2\x82z", "??z"},
      {"overlong", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"control bytes stay", "a\tb\nc", "a\tb\nc"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, DisplayableUtf8(c.text)) << c.what;
}

// Windows hands Zelvor its arguments in UTF-16 and takes paths back in
// UTF-16: a path must come through UTF-8 unchanged.
TEST(Utf8Test, AWindowsPathSurvivesTheRoundTripThroughUtf8) {
  const std::u16string kPaths[] = {
      u"C:\\Звіти\\Обʼєднання.xml",        // U+02BC, which Windows-1251 lacks
      u"C:\\Users\\Zoë\\Čtvrtletí 1.dbf",  // Latin letters with diacritics
      u"C:\\\U0001F600\\x.dbf",           // a surrogate pair
      u"report.dbf",
  };
  for (const std::u16string& path : kPaths) {
    const std::string utf8 = Utf8FromUtf16(path);
    EXPECT_EQ(path, Utf16FromUtf8(utf8)) << utf8;
    EXPECT_EQ(utf8, DisplayableUtf8(utf8)) << "a message shows it as typed";
  }
  // EF BF BD is U+FFFD in UTF-8, so this path cannot be turned back into the original.
  EXPECT_EQ("C:\\\xEF\xBF\xBD.dbf", Utf8FromUtf16(u"C:\\\xD800.dbf"))
      << "a lone surrogate, which UTF-8 cannot hold, becomes U+FFFD";
}

}  // namespace
}  // namespace zelvor
