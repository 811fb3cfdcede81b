// Numbers read from and written as text, the same on every system and in
// every locale: the decimal separator is always a full stop.
#ifndef ZELVOR_TEXT_NUMBER_TEXT_H_
#define ZELVOR_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvor {

// The value of the decimal text of a numeric DBF field: leading blanks and
// control codes 9 to 13 skipped, an optional sign, digits with at most one
// full stop, an optional exponent ('e' or 'E', optional sign, digits); the
// number ends at the first byte that does not continue it. A text without a
// digit gives 0.0. "0x10", "inf" and "nan" give 0.0; "1,5" gives 1.0.
// A value too large for a double gives infinity, one too small gives zero.
double NumberText(std::string_view text);

// The number truncated toward zero: the low 32 bits of the 64-bit truncation
// as a signed value. A value that no 64-bit integer holds (NaN included)
// gives 0, as the processor's conversion does.
int32_t TruncateToInt32(double x);

// "%i" of a signed 32-bit integer: digits, a minus sign when negative.
std::string IntegerText(int32_t value);

// The same text written into |buffer|; the result points into it.
std::string_view IntegerText(int32_t value, char (&buffer)[12]);

// "%15.2f" of |x|, trimmed: the exact binary value rounded to two decimals,
// ties to even, e.g. "1234.50", "-0.00", "3000000000.00".
std::string TwoDecimalText(double x);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_NUMBER_TEXT_H_
