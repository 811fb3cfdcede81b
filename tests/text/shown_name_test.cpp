/*
 * Compares what ShownName returns with the expected text, byte for byte. The first test runs a
 * table of UTF-8 names and raw bytes; the second builds its name from UTF-16 through
 * Wtf8FromUtf16, since ordinary UTF-8 can't hold a lone surrogate. A control character, line
 * separator or stray byte is expected as one '?', and other characters keep their bytes.
 */
#include "text/shown_name.h"

#include <gtest/gtest.h>

#include <string>

#include "text/wtf8.h"

namespace zelvor {
namespace {

TEST(ShownNameTest, ShowsEveryControlCharacterAndStrayByteAsAQuestionMark) {
  // The count of question marks matters: C2 85 is one character and gives one, while E2 80 E2 80
  // A8 gives three, one for each of the two stray bytes and one for the whole U+2028.
  const struct {
    const char* what;
    // Strings rather than pointers, so that the NUL case can give its length and keep all three
    // bytes.
    std::string name, shown;
  } kCases[] = {
      {"a plain name", "report.dbf", "report.dbf"},
      {"a Linux path with blanks", "/home/o/Мої звіти/q 1.dbf", "/home/o/Мої звіти/q 1.dbf"},
      {"the Windows path form", "C:\\Звіти\\Обʼєднання.xml", "C:\\Звіти\\Обʼєднання.xml"},
      {"a long Windows path", "\\\\?\\C:\\a\\b.xml", "\\\\?\\C:\\a\\b.xml"},
      {"beyond U+FFFF", "\xF0\x9F\x98\x80.dbf", "\xF0\x9F\x98\x80.dbf"},
      {"line ends", "gone\nFatal error\r\nb.dbf", "gone?Fatal error??b.dbf"},
      {"a tab, ESC, DEL", "a\tb\x1b[2K\x7f.dbf", "a?b?[2K?.dbf"},
      {"every C0 control", std::string("\x01\x02\x08\x0b\x0c\x1f", 6), "??????"},
      {"NUL", std::string("a\0b", 3), "a?b"},
      {"U+0080, the first C1 control", "a\xC2\x80z", "a?z"},
      {"U+0085, next line", "a\xC2\x85z", "a?z"},
      {"U+009B, which starts an escape",
       "\xC2\x9B"
       "2J.dbf",
       "?2J.dbf"},
      {"U+009F, the last C1 control", "\xC2\x9F", "?"},
      {"U+00A0, no control", "a\xC2\xA0z", "a\xC2\xA0z"},
      {"U+2028, line separator", "a\xE2\x80\xA8z", "a?z"},
      {"U+2029, paragraph separator", "a\xE2\x80\xA9z", "a?z"},
      {"U+2027 and U+202A, no line break", "\xE2\x80\xA7\xE2\x80\xAA", "\xE2\x80\xA7\xE2\x80\xAA"},
      {"Windows-1251 bytes", "/tmp/\xE4\xE5\xEA.xml", "/tmp/???.xml"},
      {"a C1 control's second byte alone", "a\x85z", "a?z"},
      {"a lead byte before a line end", "a\xC2\nz", "a??z"},
      {"cut short before U+2028", "\xE2\x80\xE2\x80\xA8", "???"},
      {"an overlong line end", "\xC0\x8A", "??"},
      {"cut short at the end", "x\xD0", "x?"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.shown, ShownName(c.name)) << c.what;
}

// A Windows name may hold a lone surrogate, which generalised UTF-8 holds as
// its own three bytes: the box shows that unit, so it is kept.
TEST(ShownNameTest, KeepsALoneSurrogateOfAWindowsName) {
  // The line end keeps the high and the low unit from joining as a pair, and it alone turns into
  // '?'.
  const std::string name = Wtf8FromUtf16(u"C:\\\xD800\n\xDC00.dbf");
  EXPECT_EQ(Wtf8FromUtf16(u"C:\\\xD800?\xDC00.dbf"), ShownName(name));
}

}  // namespace
}  // namespace zelvor
