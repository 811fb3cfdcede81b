/*
 * Checks reading a double from decimal text, cutting it to 32 bits, and writing integers and
 * two-decimal amounts. Tables pin the edge cases; then a sweep of generated values is compared
 * with snprintf and strtod. The generators have fixed seeds, so a failure repeats on the next run.
 * The comparison relies on the C locale, since a decimal comma from snprintf would not match.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace zelvor {
namespace {

TEST(NumberTextTest, ReadsTheLeadingDecimalNumber) {
  // Reading stops at the first character that does not fit, and no digits at all give 0. Range is
  // judged on the whole number: 1e330 alone would overflow, but with 28 decimal places in front
  // the value is 1e302.
  const struct { const char* text; double expected; } kCases[] = {
      {"", 0.0},
      {"          ", 0.0},
      {"  12.50", 12.5},
      {"-3", -3.0},
      {"+7", 7.0},
      {"\t\n\v\f\r 4", 4.0},
      {"1,5", 1.0},            // the comma ends the number
      {"1,200.00", 1.0},
      {"0x10", 0.0},           // no hexadecimal
      {"inf", 0.0},
      {"nan", 0.0},
      {"-infinity", 0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-", 0.0},
      {"1.2.3", 1.2},          // one decimal point only
      {"1e3", 1000.0},
      {"1.5E-2", 0.015},
      {"2e", 2.0},             // an exponent needs a digit
      {"2e+", 2.0},
      {"3e-x", 3.0},
      {"      1.166785e+001", 11.66785},
      {"********", 0.0},
      {"12 34", 12.0},
      {"1111111111111111040", 1111111111111111040.0},
      {"1e999", std::numeric_limits<double>::infinity()},
      {"-1e999", -std::numeric_limits<double>::infinity()},
      {"0.000001e-400", 0.0},
      {"123456789012345678901234567890e-400", 0.0},
      {"0.0000000000000000000000000001e330", 1e302},
      {"9007199254740992", 9007199254740992.0},  // 2^53, the largest exact digit string
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1 rounds to even
      {"0.1", 0.1},
      {"     7000.00", 7000.0},
      {"4503599627370495.5", 4503599627370495.5},
      {"1e22", 1e22},
      {"1e23", 1e23},                            // 10^23 is not exact
      {"12345678901234567890e-5", 123456789012345.6789},
      {"1e-22", 1e-22},
      {"0.00000000000000000000001", 1e-23},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, NumberText(c.text)) << '"' << c.text << '"';
  // -0.0 equals 0.0 in a comparison, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(NumberText("-0")));
}

TEST(NumberTextTest, TruncatesTowardZeroKeepingTheLow32Bits) {
  // 4294967297 is 2^32 + 1, which leaves 1, and its negative leaves -1. 1e300 is a multiple of
  // 2^32, so its low bits are 0; infinity and NaN give 0 as well.
  const struct { double x; int32_t expected; } kCases[] = {
      {2.7, 2},
      {-2.7, -2},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483648.0, -2147483647 - 1},  // low 32 bits of 2^31
      {4294967297.0, 1},
      {-4294967297.0, -1},
      {1e300, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, TruncateToInt32(c.x)) << c.x;
}

TEST(NumberTextTest, WritesIntegersLikePercentI) {
  EXPECT_EQ("0", IntegerText(0));
  EXPECT_EQ("99990", IntegerText(99990));
  EXPECT_EQ("-3", IntegerText(-3));
  // The one value whose negation does not fit in 32 bits.
  EXPECT_EQ("-2147483648", IntegerText(INT32_MIN));
}

TEST(NumberTextTest, WritesTwoDecimalsFromTheExactBinaryValue) {
  // The stored double decides, not the digits typed: 99999999999999.99 is held as
  // 99999999999999.984375 and so ends in .98. A negative value that rounds to zero keeps its sign.
  const struct { double x; const char* expected; } kCases[] = {
      {1234.5, "1234.50"},
      {1500.0, "1500.00"},
      {0.125, "0.12"},        // an exact half goes to the even digit
      {0.375, "0.38"},
      {1.005, "1.00"},        // the nearest double lies just below the half
      {2.675, "2.67"},
      {-0.004, "-0.00"},
      {-0.0, "-0.00"},
      {0.0, "0.00"},
      {3000000000.0, "3000000000.00"},
      {-1234567.891, "-1234567.89"},
      {99999999999999.99, "99999999999999.98"},
      {1e16, "10000000000000000.00"},
      {9007199254740992.0, "9007199254740992.00"},  // 2^53
      {4503599627370495.5, "4503599627370495.50"},
      {0.005, "0.01"},         // the nearest double lies just above the half
      {5e-324, "0.00"},
      {-5e-324, "-0.00"},
      {677456833.57, "677456833.57"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, TwoDecimalText(c.x)) << c.x;
}

TEST(NumberTextTest, TwoDecimalsMatchPrintfInTheCLocale) {
  // printf is exact under the default rounding mode below 10^17.
  const double kValues[] = {0.005, 0.015, 0.025, 0.045, 1.115, 123.455, 1e-300,
                            5e-3,  12345678.125, 0.1 + 0.2, 1e17 - 8, -7.625};
  for (double x : kValues) {
    // Below 10^17 the text needs at most 17 digits, a sign, the point, two decimals and the NUL,
    // which is 22 bytes.
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", x);
    EXPECT_EQ(expected, TwoDecimalText(x)) << x;
  }
}

// Families of numbers whose two-decimal text is easy to get wrong: random
// bit patterns, exact thousandths and eighths (ties), values with kopecks,
// and small binary fractions.
std::vector<double> SweepValues() {
  std::mt19937_64 random(20260331);
  const auto signed_below = [&random](int64_t limit) {
    // Gives a whole number from -limit to limit - 1. The remainder is made signed before the
    // subtraction, which would otherwise wrap around.
    return static_cast<double>(static_cast<int64_t>(random() % (2 * limit)) - limit);
  };
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    double x = 0.0;
    switch (i % 5) {
      case 0: {
        const uint64_t bits = random();
        // Copying the bits can yield any double, including NaN, infinities and huge values.
        std::memcpy(&x, &bits, sizeof x);
        break;
      }
      case 1: x = signed_below(1000000000000) / 1000; break;
      // Eighths are exact in binary, so those ending in .125, .375, .625 or .875 are true ties.
      case 2: x = signed_below(10000000000) / 8; break;
      // An integer within 53 bits, divided by a power of two from 2^0 to 2^79.
      case 3: x = std::ldexp(signed_below(int64_t{1} << 53), -static_cast<int>(random() % 80)); break;
      default: x = signed_below(100000000000) / 100; break;
    }
    // Only the random bit patterns can be dropped here; the other families stay within 2^53.
    if (std::isfinite(x) && std::fabs(x) < 1e17) values.push_back(x);
  }
  return values;
}

TEST(NumberTextTest, TwoDecimalsMatchPrintfOverASweep) {
  for (const double x : SweepValues()) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", x);
    ASSERT_EQ(expected, TwoDecimalText(x)) << std::hexfloat << x;
  }
}

TEST(NumberTextTest, ReadsDecimalTextsAsStrtodDoes) {
  std::mt19937_64 random(7);
  for (const double x : SweepValues()) {
    char fixed[64], scientific[64];
    // The width adds leading blanks, and up to 19 decimals give more digits than a double can hold
    // exactly.
    std::snprintf(fixed, sizeof fixed, "%*.*f", static_cast<int>(random() % 14),
                  static_cast<int>(random() % 20), x);
    std::snprintf(scientific, sizeof scientific, "%.*e", static_cast<int>(random() % 20), x);
    for (const char* text : {fixed, scientific}) {
      const double expected = std::strtod(text, nullptr);
      const double read = NumberText(text);
      // Comparing bytes tells -0.0 from 0.0, which == would not.
      ASSERT_EQ(0, std::memcmp(&expected, &read, sizeof read)) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace zelvor
