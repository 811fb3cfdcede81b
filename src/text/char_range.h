// Character ranges of 8-bit text: a part of a code or a date by position.
#ifndef ZELVOR_TEXT_CHAR_RANGE_H_
#define ZELVOR_TEXT_CHAR_RANGE_H_

#include <cstddef>
#include <string_view>

namespace zelvor {

// Returns at most |count| characters of |text| from the 1-based |position|
// on; empty when the text is shorter than |position| or |count| is below 1.
// The result points into |text|.
std::string_view CharRange(std::string_view text, std::size_t position, int count);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_CHAR_RANGE_H_
