// The plain form in which numeric fields are usually written: blanks, an
// optional minus sign, digits, blanks. Recognising it lets a caller take a
// number as it stands, where the general reading (NumberText) would give
// the same value.
#ifndef ZELVOR_TEXT_PLAIN_DECIMAL_H_
#define ZELVOR_TEXT_PLAIN_DECIMAL_H_

#include <cstdint>
#include <string_view>

namespace zelvor {

// The first byte from |begin| on that is not a space (0x20), or |end|.
const char* SkipSpaces(const char* begin, const char* end);

// True, with |value| set, when |text| is spaces (0x20 only), an optional
// '-', at most nine digits (leading zeros allowed), spaces: |value| is then
// TruncateToInt32(NumberText(text)), 0 for spaces only and for "-". False,
// |value| untouched, for any other text (a '+', a full stop, an exponent,
// a NUL or any other byte).
bool ReadPlainInteger(std::string_view text, int32_t* value);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_PLAIN_DECIMAL_H_
