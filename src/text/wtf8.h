// Generalised UTF-8 (WTF-8): how Zelvor holds a Windows path as 8-bit text.
//
// A Windows file name is a sequence of UTF-16 code units that need not be
// well formed: a surrogate without its partner is a legal unit of a name.
// Plain UTF-8 cannot hold such a unit, so a path held in it would name
// another file. Generalised UTF-8 is UTF-8 in which a lone surrogate is
// written as the three bytes UTF-8 gives any other code point of its range
// (0xED, 0xA0-0xBF, 0x80-0xBF); every UTF-16 text survives the round trip,
// and a well-formed text is its ordinary UTF-8.
#ifndef ZELVOR_TEXT_WTF8_H_
#define ZELVOR_TEXT_WTF8_H_

#include <string>
#include <string_view>

namespace zelvor {

// Returns the generalised UTF-8 form of |text|: a surrogate pair as its
// character's four bytes, a lone surrogate as its own three bytes.
std::string Wtf8FromUtf16(std::u16string_view text);

// Returns the UTF-16 form of a generalised UTF-8 |text|: the inverse of
// Wtf8FromUtf16. Any other bytes decode as Utf16FromUtf8 decodes them (each
// ill-formed byte gives U+FFFD); the three-byte forms of a high and a low
// surrogate side by side give that pair.
std::u16string Utf16FromWtf8(std::string_view text);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_WTF8_H_
