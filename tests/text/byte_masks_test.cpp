#include "text/byte_masks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace zelvor {
namespace {

// Every byte value in every position, among random neighbours: the masks
// the build uses (SSE2 where there is one) agree with the plain loops, and
// the plain loops with the byte comparisons and sums they stand for.
TEST(ByteMasksTest, AgreeWithBytewiseComparisonsForEveryByteAndPosition) {
  std::mt19937 random(7);
  for (int position = 0; position < 16; ++position) {
    for (int value = 0; value < 256; ++value) {
      char text[16];
      for (char& c : text) c = static_cast<char>(random());
      text[position] = static_cast<char>(value);
      const SixteenBytes bytes = LoadSixteen(text);
      for (const unsigned char probe : {0x00, 0x20, 0x2E, 0x30, 0x39, 0x80, 0xFF}) {
        ASSERT_EQ(PortableMaskEqual(bytes, probe), MaskEqual(bytes, probe))
            << position << " " << value;
        const bool equal = (PortableMaskEqual(bytes, probe) >> position) & 1;
        ASSERT_EQ(value == probe, equal) << position << " " << value;
      }
      for (const unsigned char n : {1, 0x20, 0x21, 0x80, 0x81, 0xFF}) {
        ASSERT_EQ(PortableMaskBelow(bytes, n), MaskBelow(bytes, n)) << position << " " << value;
        ASSERT_EQ(value < n, (PortableMaskBelow(bytes, n) >> position) & 1)
            << position << " " << value;
      }
      ASSERT_EQ(PortableMaskDigits(bytes), MaskDigits(bytes)) << position << " " << value;
      SixteenBytes other = bytes;
      other.bytes[(position + 5) % 16] ^= 1;
      ASSERT_EQ(PortableMaskSame(bytes, other), MaskSame(bytes, other)) << position << " " << value;
      ASSERT_EQ(0xFFFFu & ~(1u << ((position + 5) % 16)), MaskSame(bytes, other)) << position;
      SixteenBytes lows, spans;  // a range of its own for each place
      for (int i = 0; i < 16; ++i) {
        lows.bytes[i] = static_cast<unsigned char>(random());
        spans.bytes[i] = static_cast<unsigned char>(random() % (256 - lows.bytes[i]));
      }
      lows.bytes[position] = '.';
      spans.bytes[position] = static_cast<unsigned char>(position % 3);
      ASSERT_EQ(PortableMaskWithin(bytes, lows, spans), MaskWithin(bytes, lows, spans))
          << position << " " << value;
      ASSERT_EQ(value >= '.' && value <= '.' + position % 3,
                (PortableMaskWithin(bytes, lows, spans) >> position) & 1)
          << position << " " << value;
      ASSERT_EQ(value >= '0' && value <= '9', (PortableMaskDigits(bytes) >> position) & 1)
          << position << " " << value;
      // Sums wrap within their byte and carry into no other.
      const SixteenBytes sum = AddBytes(bytes, lows);
      ASSERT_EQ(0, std::memcmp(PortableAddBytes(bytes, lows).bytes, sum.bytes, 16)) << position;
      ASSERT_EQ(static_cast<unsigned char>(value + '.'), sum.bytes[position]) << value;
    }
  }
}

TEST(ByteMasksTest, LowBitsCoverAFieldOfAnyWidth) {
  EXPECT_EQ(0u, LowBits(0));
  EXPECT_EQ(0x7u, LowBits(3));
  EXPECT_EQ(0xFFFFu, LowBits(16));
}

}  // namespace
}  // namespace zelvor
