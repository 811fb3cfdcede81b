/*
 * Checks Wtf8FromUtf16 and Utf16FromWtf8 against each other's input and output. The first two
 * tests convert each case both ways, over lone surrogates and then over pairs and ordinary text.
 * The third only decodes, because a byte replaced by U+FFFD can't be recovered by encoding again.
 */
#include "text/wtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvor {
namespace {

// The three bytes that hold |unit| (a surrogate) in generalised UTF-8.
std::string SurrogateForm(char16_t unit) {
  // For 0xD800 this gives ED A0 80: the top four bits, then six, then six. The casts are needed
  // because a braced list refuses narrowing from int.
  return {static_cast<char>(0xE0 | unit >> 12), static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
          static_cast<char>(0x80 | (unit & 0x3F))};
}

TEST(Wtf8Test, EveryLoneSurrogateSurvivesTheRoundTripInEveryPlace) {
  for (uint32_t unit = 0xD800; unit <= 0xDFFF; ++unit) {
    const auto lone = static_cast<char16_t>(unit);
    const std::string form = SurrogateForm(lone);
    // Two equal surrogates stay lone too, since a pair needs a high unit followed by a low one.
    const struct { const char* what; std::u16string text; std::string bytes; } kCases[] = {
        {"alone", std::u16string(1, lone), form},
        {"between names", u"C:\\a" + std::u16string(1, lone) + u"b\\x.xml",
         "C:\\a" + form + "b\\x.xml"},
        {"beside Cyrillic", u"звіт" + std::u16string(1, lone), "звіт" + form},
        {"twice", std::u16string(2, lone), form + form},
    };
    for (const auto& c : kCases) {
      // ASSERT leaves the test at the first mismatch; a fault common to all 2048 units would
      // otherwise flood the output.
      ASSERT_EQ(c.bytes, Wtf8FromUtf16(c.text)) << c.what << " " << std::hex << unit;
      ASSERT_EQ(c.text, Utf16FromWtf8(c.bytes)) << c.what << " " << std::hex << unit;
    }
  }
}

TEST(Wtf8Test, PairsAndWellFormedTextAreOrdinaryUtf8) {
  const struct { const char* what; std::u16string text; std::string bytes; } kCases[] = {
      {"empty", u"", ""},
      {"ascii path", u"C:\\opz\\xml\\x.xml", "C:\\opz\\xml\\x.xml"},
      {"cyrillic", u"Київ", "Київ"},
      {"modifier apostrophe", u"\u02BC", "\xCA\xBC"},
      {"a pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"the first and last pairs", u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"a low before a high: two lone units", u"\xDC00\xD800",
       "\xED\xB0\x80\xED\xA0\x80"},
      {"a high, then a pair", u"\xD800\xD83D\xDE00", "\xED\xA0\x80\xF0\x9F\x98\x80"},
      {"a pair, then a low", u"\xD83D\xDE00\xDE00", "\xF0\x9F\x98\x80\xED\xB8\x80"},
      {"a high at the end", u"ab\xDBFF", "ab\xED\xAF\xBF"},
      {"the units around the surrogates", u"\uD7FF\uE000", "\xED\x9F\xBF\xEE\x80\x80"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.bytes, Wtf8FromUtf16(c.text)) << c.what;
    EXPECT_EQ(c.text, Utf16FromWtf8(c.bytes)) << c.what;
  }
}

TEST(Wtf8Test, OtherBytesDecodeAsInUtf8) {
  // Each byte that fits no valid form gives its own U+FFFD, so ED A0 cut short gives two. The last
  // case decodes to a true pair, which would encode as four bytes, not these six.
  const struct { const char* what; std::string bytes; std::u16string text; } kCases[] = {
      {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"a byte no UTF-8 holds", "\xFF", u"\uFFFD"},
      {"a Windows-1251 name", "\xE7\xE2\xB3\xF2", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a surrogate form cut short", "\xED\xA0", u"\uFFFD\uFFFD"},
      {"a surrogate form cut short before text", "\xED\xA0x", u"\uFFFD\uFFFDx"},
      {"0xED before a byte that is no continuation", "\xED\xA0\xC0", u"\uFFFD\uFFFD\uFFFD"},
      {"0xED as the last byte of ordinary UTF-8", "\xED\x9F\xBF", u"\uD7FF"},
      {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"a high and a low form side by side: their pair", "\xED\xA0\xBD\xED\xB8\x80",
       u"\U0001F600"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.text, Utf16FromWtf8(c.bytes)) << c.what;
}

}  // namespace
}  // namespace zelvor
