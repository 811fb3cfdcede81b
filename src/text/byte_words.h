// Eight bytes of text looked at as one 64-bit word, to test them at once:
// scanning the blanks and digits of a report's fields a word at a time
// costs a few instructions where a byte at a time costs dozens.
#ifndef ZELVOR_TEXT_BYTE_WORDS_H_
#define ZELVOR_TEXT_BYTE_WORDS_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace zelvor {

// The same byte in each of a word's eight bytes.
constexpr uint64_t EachByte(uint8_t byte) { return 0x0101010101010101ull * byte; }

// The eight bytes at |p| as a word, |p|[0] in its lowest byte.
inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Not zero exactly when a byte of |word| is below |n| (|n| from 1 to 128).
constexpr uint64_t AnyByteBelow(uint64_t word, uint8_t n) {
  return (word - EachByte(n)) & ~word & EachByte(0x80);
}

// Not zero exactly when a byte of |word| equals |byte|.
constexpr uint64_t AnyByteEqual(uint64_t word, uint8_t byte) {
  return AnyByteBelow(word ^ EachByte(byte), 1);
}

// Not zero exactly when a byte of |word| is above |n| (|n| up to 127).
constexpr uint64_t AnyByteAbove(uint64_t word, uint8_t n) {
  return (((word & EachByte(0x7F)) + EachByte(127 - n)) | word) & EachByte(0x80);
}

// True when every byte of |word| is a decimal digit.
constexpr bool AllDigits(uint64_t word) { return AnyByteAbove(word ^ EachByte('0'), 9) == 0; }

// How many of a word's bytes, from the lowest, equal |byte|: 0 to 8.
constexpr int LeadingBytesEqual(uint64_t word, uint8_t byte) {
  return std::countr_zero(word ^ EachByte(byte)) / 8;
}

}  // namespace zelvor

#endif  // ZELVOR_TEXT_BYTE_WORDS_H_
