#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace zelvor {
namespace {

TEST(NumberTextTest, ReadsTheLeadingDecimalNumber) {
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
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, NumberText(c.text)) << '"' << c.text << '"';
  EXPECT_TRUE(std::signbit(NumberText("-0")));
}

TEST(NumberTextTest, TruncatesTowardZeroKeepingTheLow32Bits) {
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
  EXPECT_EQ("-2147483648", IntegerText(INT32_MIN));
}

TEST(NumberTextTest, WritesTwoDecimalsFromTheExactBinaryValue) {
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
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, TwoDecimalText(c.x)) << c.x;
}

TEST(NumberTextTest, TwoDecimalsMatchPrintfInTheCLocale) {
  // printf is exact under the default rounding mode below 10^17.
  const double kValues[] = {0.005, 0.015, 0.025, 0.045, 1.115, 123.455, 1e-300,
                            5e-3,  12345678.125, 0.1 + 0.2, 1e17 - 8, -7.625};
  for (double x : kValues) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", x);
    EXPECT_EQ(expected, TwoDecimalText(x)) << x;
  }
}

}  // namespace
}  // namespace zelvor
