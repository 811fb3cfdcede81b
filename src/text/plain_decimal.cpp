/*
 * Reads a field in one pass of blanks, sign, digits and blanks, and writes the result only once
 * the whole text has matched.
 */
#include "text/plain_decimal.h"

#include "text/byte_words.h"

namespace zelvor {
namespace {

constexpr std::size_t kSafeIntegerDigits = 9;  // below 2^31 whatever they are

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

}  // namespace

const char* SkipSpaces(const char* begin, const char* end) {
  while (end - begin >= 8) {
    const int spaces = LeadingBytesEqual(LoadWord(begin), ' ');
    begin += spaces;
    if (spaces < 8) return begin;
  }
  while (begin < end && *begin == ' ') ++begin;
  return begin;
}

bool ReadPlainInteger(std::string_view text, int32_t* value) {
  const char* p = SkipSpaces(text.data(), text.data() + text.size());
  const char* const end = text.data() + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* const digits = p;
  int32_t whole = 0;
  for (; p < end && IsDigit(*p); ++p) {
    // A tenth digit is refused before it is added, so the value stays within 999999999 and its
    // negation cannot overflow. Leading zeros count too: "0000000001" is refused.
    if (static_cast<std::size_t>(p - digits) == kSafeIntegerDigits) return false;
    whole = whole * 10 + (*p - '0');
  }
  if (SkipSpaces(p, end) != end) return false;
  *value = negative ? -whole : whole;
  return true;
}

}  // namespace zelvor
