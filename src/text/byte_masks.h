// Sixteen bytes of text tested at once, one bit per byte: bit i of a mask
// stands for byte i. A short field of a report (an amount, a code, a
// taxpayer number) fits in sixteen bytes, so a few masks tell its blanks,
// digits and stops apart without a loop over its bytes.
//
// On x86-64 the masks are made by SSE2, which every such processor has;
// elsewhere by the plain loops of the Portable* functions, which are always
// built so that tests can compare the two.
#ifndef ZELVOR_TEXT_BYTE_MASKS_H_
#define ZELVOR_TEXT_BYTE_MASKS_H_

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvor {

// The sixteen bytes from |p|, all of which must be readable.
struct SixteenBytes {
  unsigned char bytes[16];
};

// The lowest |count| bits set (|count| from 0 to 16).
constexpr uint32_t LowBits(uint32_t count) { return (uint32_t{1} << count) - 1; }

// The place of the lowest bit set in |mask|, which must not be 0: one
// instruction, where std::countr_zero also tests for 0.
inline uint32_t LowestBit(uint32_t mask) { return static_cast<uint32_t>(__builtin_ctz(mask)); }

inline SixteenBytes LoadSixteen(const char* p) {
  SixteenBytes sixteen;
  std::memcpy(sixteen.bytes, p, sizeof sixteen.bytes);
  return sixteen;
}

inline uint32_t PortableMaskEqual(const SixteenBytes& s, unsigned char byte) {
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= uint32_t{s.bytes[i] == byte} << i;
  return mask;
}

// Bytes below |n| (as unsigned bytes, |n| from 1 to 255).
inline uint32_t PortableMaskBelow(const SixteenBytes& s, unsigned char n) {
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= uint32_t{s.bytes[i] < n} << i;
  return mask;
}

// Bytes of |s| equal to the byte of |t| in the same place.
inline uint32_t PortableMaskSame(const SixteenBytes& s, const SixteenBytes& t) {
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= uint32_t{s.bytes[i] == t.bytes[i]} << i;
  return mask;
}

// Bytes '0' to '9'.
inline uint32_t PortableMaskDigits(const SixteenBytes& s) {
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= uint32_t{static_cast<unsigned>(s.bytes[i] - '0') < 10u} << i;
  return mask;
}

// Bytes from |lows| to |lows| + |spans| (as unsigned bytes, the range of
// each byte its own: byte i of |s| against byte i of |lows| and |spans|;
// a range must not pass 255).
inline uint32_t PortableMaskWithin(const SixteenBytes& s, const SixteenBytes& lows,
                                   const SixteenBytes& spans) {
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) {
    mask |= uint32_t{s.bytes[i] >= lows.bytes[i] && s.bytes[i] - lows.bytes[i] <= spans.bytes[i]}
            << i;
  }
  return mask;
}

// |s| and |t| added byte by byte, each sum modulo 256.
inline SixteenBytes PortableAddBytes(const SixteenBytes& s, const SixteenBytes& t) {
  SixteenBytes sum;
  for (int i = 0; i < 16; ++i) sum.bytes[i] = static_cast<unsigned char>(s.bytes[i] + t.bytes[i]);
  return sum;
}

#if defined(__SSE2__)

inline __m128i Vector(const SixteenBytes& s) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.bytes));
}

inline uint32_t MaskEqual(const SixteenBytes& s, unsigned char byte) {
  const __m128i equal = _mm_cmpeq_epi8(Vector(s), _mm_set1_epi8(static_cast<char>(byte)));
  return static_cast<uint32_t>(_mm_movemask_epi8(equal));
}

inline uint32_t MaskSame(const SixteenBytes& s, const SixteenBytes& t) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Vector(s), Vector(t))));
}

inline uint32_t MaskBelow(const SixteenBytes& s, unsigned char n) {
  // x < n exactly when the smaller of x and n - 1 is x.
  const __m128i x = Vector(s);
  const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(n - 1))), x);
  return static_cast<uint32_t>(_mm_movemask_epi8(below));
}

inline uint32_t MaskDigits(const SixteenBytes& s) {
  // A digit less '0' is 0 to 9, any other byte 10 to 255.
  const __m128i offset = _mm_sub_epi8(Vector(s), _mm_set1_epi8('0'));
  const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  return static_cast<uint32_t>(_mm_movemask_epi8(digits));
}

inline uint32_t MaskWithin(const SixteenBytes& s, const SixteenBytes& lows,
                           const SixteenBytes& spans) {
  // A byte in its range less the range's low byte is at most the span; a
  // byte below it wraps around above the span.
  const __m128i offset = _mm_sub_epi8(Vector(s), Vector(lows));
  const __m128i within = _mm_cmpeq_epi8(_mm_min_epu8(offset, Vector(spans)), offset);
  return static_cast<uint32_t>(_mm_movemask_epi8(within));
}

// Sixteen bytes changed at once: a change of one byte in place, followed by
// a load of all sixteen, would wait for the byte to reach memory.
inline SixteenBytes AddBytes(const SixteenBytes& s, const SixteenBytes& t) {
  SixteenBytes sum;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sum.bytes), _mm_add_epi8(Vector(s), Vector(t)));
  return sum;
}

#else

inline SixteenBytes AddBytes(const SixteenBytes& s, const SixteenBytes& t) {
  return PortableAddBytes(s, t);
}
inline uint32_t MaskWithin(const SixteenBytes& s, const SixteenBytes& lows,
                           const SixteenBytes& spans) {
  return PortableMaskWithin(s, lows, spans);
}
inline uint32_t MaskEqual(const SixteenBytes& s, unsigned char byte) {
  return PortableMaskEqual(s, byte);
}
inline uint32_t MaskBelow(const SixteenBytes& s, unsigned char n) {
  return PortableMaskBelow(s, n);
}
inline uint32_t MaskSame(const SixteenBytes& s, const SixteenBytes& t) {
  return PortableMaskSame(s, t);
}
inline uint32_t MaskDigits(const SixteenBytes& s) { return PortableMaskDigits(s); }

#endif

}  // namespace zelvor

#endif  // ZELVOR_TEXT_BYTE_MASKS_H_
