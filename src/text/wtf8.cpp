#include "text/wtf8.h"

#include <cstdint>

#include "text/cp1251.h"

namespace zelvor {
namespace {

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// True when the three bytes at |i| of |text| are the form of a surrogate.
// No well-formed UTF-8 sequence holds byte 0xED but as its first byte, so
// the text between such forms is ordinary UTF-8, cut nowhere inside a
// character.
bool IsSurrogateForm(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t at) { return static_cast<uint8_t>(text[at]); };
  return i + 3 <= text.size() && byte(i) == 0xED && byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF &&
         byte(i + 2) >= 0x80 && byte(i + 2) <= 0xBF;
}

}  // namespace

std::string Wtf8FromUtf16(std::u16string_view text) {
  std::string out;
  std::size_t start = 0;  // the well-formed text not yet converted
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsSurrogate(text[i])) continue;
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;  // a pair: a character like any other
      continue;
    }
    out += Utf8FromUtf16(text.substr(start, i - start));
    const char16_t unit = text[i];
    out.push_back(static_cast<char>(0xE0 | unit >> 12));
    out.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    start = i + 1;
  }
  out += Utf8FromUtf16(text.substr(start));
  return out;
}

std::u16string Utf16FromWtf8(std::string_view text) {
  std::u16string out;
  std::size_t start = 0;  // the ordinary UTF-8 not yet converted
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsSurrogateForm(text, i)) continue;
    out += Utf16FromUtf8(text.substr(start, i - start));
    const auto byte = [&](std::size_t at) { return static_cast<uint8_t>(text[at]); };
    out.push_back(static_cast<char16_t>((byte(i) & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 |
                                        (byte(i + 2) & 0x3F)));
    i += 2;
    start = i + 1;
  }
  out += Utf16FromUtf8(text.substr(start));
  return out;
}

}  // namespace zelvor
