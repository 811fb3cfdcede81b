#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zelvor {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double NumberText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Digits with at most one full stop. |order| is the decimal order of the
  // first non-zero digit plus one: 3 for "123", 1 for "05", 0 for "0.5".
  const std::size_t mantissa_start = i;
  bool seen_point = false;
  int digits = 0, integer_digits = 0, fraction_digits = 0;
  int first_nonzero_integer_digit = 0, first_nonzero_fraction_digit = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    ++digits;
    seen_point ? ++fraction_digits : ++integer_digits;
    if (c != '0' && first_nonzero_integer_digit == 0 && first_nonzero_fraction_digit == 0) {
      (seen_point ? first_nonzero_fraction_digit : first_nonzero_integer_digit) =
          seen_point ? fraction_digits : integer_digits;
    }
  }
  if (digits == 0) return 0.0;
  const int order = first_nonzero_integer_digit > 0
                        ? integer_digits - first_nonzero_integer_digit + 1
                        : 1 - first_nonzero_fraction_digit;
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
  const auto result = std::from_chars(text.data() + mantissa_start, text.data() + end, value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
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
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string TwoDecimalText(double x) {
  // The largest double has 309 integer digits.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

}  // namespace zelvor
