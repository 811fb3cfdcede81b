// Trimming 8-bit and UTF-16 text.
#ifndef ZELVOR_TEXT_TRIM_H_
#define ZELVOR_TEXT_TRIM_H_

#include <string_view>

namespace zelvor {

// Returns |text| without the bytes of value 0x20 or lower at either end.
// The result points into |text|; copy it if you keep it longer.
std::string_view Trim(std::string_view text);

// The same for UTF-16: drops code units U+0020 and lower at either end, so
// U+00A0 and U+FEFF stay.
std::u16string_view Trim(std::u16string_view text);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_TRIM_H_
