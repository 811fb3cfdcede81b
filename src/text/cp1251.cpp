/*
 * Converts text between Windows-1251, UTF-8 and UTF-16, with UTF-16 as the middle step between the
 * other two. One table serves both directions of the code page: decoding reads it by index,
 * encoding searches it by value. The readers of UTF-8 share one strict decoder, whose 0 tells them
 * to put a substitute and move on by a single byte. Input with no counterpart is replaced, so no
 * conversion reports a failure.
 */
#include "text/cp1251.h"

#include <array>
#include <cstdint>

namespace zelvor {
namespace {

// The upper half of Windows-1251. Byte 0x98 is undefined there; it maps to
// U+0098 and back so that every byte of a report survives the round trip.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

char ByteFor(char16_t unit) {
  if (unit < 0x80) return static_cast<char>(unit);
  // The table holds А to я in one unbroken run, so these letters skip the search below: 0x0416
  // gives 6 + 0xC0 = 0xC6.
  if (unit >= 0x0410 && unit <= 0x044F) return static_cast<char>(unit - 0x0410 + 0xC0);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == unit) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void AppendUtf16(char32_t c, std::u16string* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
  } else {
    // What is left has at most 20 bits, ten for each half of the pair: U+1F600 leaves 0xF600,
    // which gives 0xD83D and 0xDE00.
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

}  // namespace

std::size_t DecodeUtf8Character(std::string_view s, char32_t* c) {
  if (s.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = byte(0);
  if (b0 < 0x80) {
    *c = b0;
    return 1;
  }
  std::size_t length;
  char32_t value;
  uint8_t low = 0x80, high = 0xBF;  // bounds for the second byte
  // 0xC0 and 0xC1 could start only overlong forms of ASCII, and 0x80 to 0xBF only continue a
  // sequence, so they end in the last branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, value = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, value = b0 & 0x07;
    // A second byte below 0x90 would give a value under 0x10000, which three bytes already hold.
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // Tested before the loop, so that a sequence cut off by the end of the text is never read past
  // it.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const uint8_t b = byte(i);
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
    // Each continuation byte adds six bits: 0xD0 0x96 starts as 0x10 and becomes 0x10 << 6 | 0x16
    // = 0x416.
    value = value << 6 | (b & 0x3F);
  }
  *c = value;
  return length;
}

std::u16string Utf16FromCp1251(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    out[i] = byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
  }
  return out;
}

std::string Cp1251FromUtf16(std::u16string_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = ByteFor(text[i]);
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c;
    std::size_t length = DecodeUtf8Character(text, &c);
    if (length == 0) {
      c = 0xFFFD;
      length = 1;  // one substitute for each byte that starts no sequence
    }
    AppendUtf16(c, &out);
    text.remove_prefix(length);
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  // Three bytes for each unit is the most needed: a surrogate pair takes four bytes for its two
  // units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The ++i also steps over the low half, which the next round would otherwise take for a lone
      // surrogate. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string DisplayableUtf8(std::string_view text) {
  std::string out;
  // The result is exactly as long as the text, since a byte is either copied or replaced by one
  // '?'.
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c;
    const std::size_t length = DecodeUtf8Character(text, &c);
    if (length == 0) {
      out.push_back('?');  // one for each byte that starts no sequence
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

std::string Cp1251FromUtf8(std::string_view text) {
  return Cp1251FromUtf16(Utf16FromUtf8(text));
}

std::string Utf8FromCp1251(std::string_view text) {
  return Utf8FromUtf16(Utf16FromCp1251(text));
}

}  // namespace zelvor
