#include "text/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace zelvor {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPowerOfTen = 22;
constexpr uint64_t kLargestExactInteger = uint64_t{1} << 53;
constexpr int kExactDigits = 15;  // 10^15 - 1 is below 2^53

// The value of |digits| times ten to the power |exponent| when one IEEE
// multiplication or division gives it correctly rounded: both operands are
// exact doubles, so the one rounding is the only one. False otherwise.
bool ExactlyScaled(uint64_t digits, long exponent, double* value) {
  if (digits > kLargestExactInteger || exponent < -kLargestExactPowerOfTen ||
      exponent > kLargestExactPowerOfTen) {
    return false;
  }
  const double whole = static_cast<double>(digits);
  *value = exponent < 0 ? whole / kExactPowersOfTen[-exponent]
                        : whole * kExactPowersOfTen[exponent];
  return true;
}

// |x| rounded to hundredths, ties to even, as a count of hundredths, when
// |x| is below 2^53: x is m * 2^e exactly, so 100 * m * 2^e is rounded from
// its exact value with integer arithmetic. False for larger values, infinity
// and NaN.
bool ExactHundredths(double x, uint64_t* hundredths) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased_exponent >= 1075 + 1) return false;  // 2^53 or more, infinity, NaN
  const uint64_t mantissa = biased_exponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int shift = 1075 - (biased_exponent == 0 ? 1 : biased_exponent);  // x = mantissa / 2^shift
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 100;  // below 2^60
  if (shift == 0) {
    *hundredths = static_cast<uint64_t>(scaled);
    return true;
  }
  if (shift > 64) {  // below 2^60 / 2^65: under a quarter of a hundredth
    *hundredths = 0;
    return true;
  }
  const unsigned __int128 one = 1;
  uint64_t quotient = static_cast<uint64_t>(scaled >> shift);
  const unsigned __int128 remainder = scaled & ((one << shift) - 1);
  const unsigned __int128 half = one << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  *hundredths = quotient;
  return true;
}

// The decimal order of the first non-zero digit of |mantissa| (digits with
// at most one full stop) plus one: 3 for "123", 1 for "05", 0 for "0.5",
// -2 for "0.005"; 1 when every digit is zero.
int DecimalOrder(std::string_view mantissa) {
  const std::size_t point = mantissa.find('.');
  const std::string_view integer_part = mantissa.substr(0, point);
  const std::size_t first = integer_part.find_first_not_of('0');
  if (first != std::string_view::npos) return static_cast<int>(integer_part.size() - first);
  if (point == std::string_view::npos) return 1;
  const std::size_t first_in_fraction = mantissa.substr(point + 1).find_first_not_of('0');
  return first_in_fraction == std::string_view::npos ? 1 : -static_cast<int>(first_in_fraction);
}

}  // namespace

double NumberText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Digits with at most one full stop, gathered as one integer. Fifteen
  // digits always fit the 53 bits a double holds exactly; a longer run may
  // wrap here and then takes the general path below.
  const std::size_t mantissa_start = i;
  std::size_t point = std::string_view::npos;
  int digits = 0;
  uint64_t digit_value = 0;
  for (; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit <= 9) {
      digit_value = digit_value * 10 + digit;
      ++digits;
    } else if (text[i] == '.' && point == std::string_view::npos) {
      point = i;
    } else {
      break;
    }
  }
  const int fraction_digits = point == std::string_view::npos ? 0 : static_cast<int>(i - point - 1);
  const bool digit_value_fits = digits <= kExactDigits;
  if (digits == 0) return 0.0;
  const std::string_view mantissa = text.substr(mantissa_start, i - mantissa_start);
  std::size_t end = i;

  // An exponent counts only when a digit follows its letter and sign.
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent_negative = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        if (exponent < 1000000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponent_negative) exponent = -exponent;
      end = j;
    }
  }

  double value = 0.0;
  if (digit_value_fits && ExactlyScaled(digit_value, exponent - fraction_digits, &value)) {
    return negative ? -value : value;
  }
  const auto result = std::from_chars(text.data() + mantissa_start, text.data() + end, value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = DecimalOrder(mantissa) + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

int32_t TruncateToInt32(double x) {
  // 2^63: the conversion of anything at or beyond it (or NaN) gives the
  // integer indefinite 0x8000000000000000, whose low 32 bits are 0.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(x > -kLimit && x < kLimit)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x)));
}

std::string IntegerText(int32_t value) {
  char buffer[12];
  return std::string(IntegerText(value, buffer));
}

std::string_view IntegerText(int32_t value, char (&buffer)[12]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string TwoDecimalText(double x) {
  uint64_t hundredths = 0;
  if (ExactHundredths(x, &hundredths)) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    const int cents = static_cast<int>(hundredths % 100);
    *end++ = '.';
    *end++ = static_cast<char>('0' + cents / 10);
    *end++ = static_cast<char>('0' + cents % 10);
    std::string text;
    if (std::signbit(x)) text.push_back('-');
    return text.append(digits, end);
  }
  // The largest double has 309 integer digits.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

}  // namespace zelvor
