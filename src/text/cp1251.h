// Windows-1251, Zelvor's one 8-bit code page, and its conversions.
//
// Every 8-bit text of a declaration (host values, DBF field text, the
// declaration's lines) is Windows-1251, whatever code page the system uses.
// Each of the 256 bytes maps to exactly one UTF-16 code unit and back. Paths
// and messages are not Windows-1251 but UTF-8 (on Linux a path is the bytes
// it was given as); the UTF-8 conversions live here too.
#ifndef ZELVOR_TEXT_CP1251_H_
#define ZELVOR_TEXT_CP1251_H_

#include <string>
#include <string_view>

namespace zelvor {

// Returns the UTF-16 form of a Windows-1251 text, one code unit per byte.
std::u16string Utf16FromCp1251(std::string_view text);

// Returns the Windows-1251 form of a UTF-16 text, one byte per code unit;
// a code unit that Windows-1251 lacks (a lone surrogate included) becomes '?'.
std::string Cp1251FromUtf16(std::u16string_view text);

// Returns the UTF-16 form of a UTF-8 text. Never fails: each ill-formed byte
// or sequence gives U+FFFD, a character beyond U+FFFF gives a surrogate pair,
// and a byte-order mark is kept as U+FEFF. The result never has more code
// units than the text has bytes.
std::u16string Utf16FromUtf8(std::string_view text);

// Returns the UTF-8 form of a UTF-16 text; a lone surrogate gives U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// The length of the well-formed UTF-8 sequence at the start of |text| (1 to
// 4 bytes), its character stored in |c|; 0, |c| untouched, when |text| is
// empty or starts with a byte of no well-formed sequence (a surrogate's
// three bytes included).
std::size_t DecodeUtf8Character(std::string_view text, char32_t* c);

// |text| with each byte that is no part of a well-formed UTF-8 sequence
// (as Utf16FromUtf8 decodes it) replaced by '?', so that a message shows a
// UTF-8 path as typed and any other bytes as no mojibake: "\xE4\xE5x" gives
// "??x".
std::string DisplayableUtf8(std::string_view text);

// Windows-1251 text from UTF-8, for Zelvor's own literals (source files are
// UTF-8): Cp1251FromUtf16(Utf16FromUtf8(text)).
std::string Cp1251FromUtf8(std::string_view text);

// UTF-8 text from Windows-1251, for showing text on a UTF-8 terminal.
std::string Utf8FromCp1251(std::string_view text);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_CP1251_H_
