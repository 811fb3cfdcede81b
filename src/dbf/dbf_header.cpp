/*
 * Decodes a DBF header from raw bytes and refuses one whose numbers do not fit each other or the
 * file's length. The layout check comes first; the field lengths are then read from the
 * descriptors without further bounds checks, relying on the layout it accepted.
 */
#include "dbf/dbf_header.h"

namespace zelvor {
namespace {

// The top byte is widened to unsigned first, as shifting a set high bit into a signed int would
// overflow. Bytes 10 27 00 00 (hex) give 10000.
int32_t ReadI32(const unsigned char* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
}

int16_t ReadI16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

constexpr int kTypeOffset = 11;
constexpr int kLengthOffset = 16;
constexpr int kLengthHighOffset = 17;  // the decimals, unless a long character field

}  // namespace

bool DecodeDbfLayout(std::string_view image, DbfLayout* layout) {
  return DecodeDbfLayoutOfFile(image, static_cast<int64_t>(image.size()), layout);
}

bool DecodeDbfLayoutOfFile(std::string_view start, int64_t file_length, DbfLayout* layout) {
  if (file_length < kDbfHeaderSize || file_length > kDbfMaxFileSize) return false;
  if (start.size() < std::size_t{kDbfHeaderSize}) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(start.data());
  DbfLayout decoded;
  decoded.record_count = ReadI32(p + 4);
  decoded.header_length = ReadI16(p + 8);
  decoded.record_length = ReadI16(p + 10);
  // A 16-bit length of 32768 or more has come out negative, so the lower bound catches it as well.
  if (decoded.header_length < kDbfHeaderSize || decoded.header_length > file_length) return false;
  if (decoded.record_length < 1 || decoded.record_count < 0) return false;
  // In 64 bits, because a large count times the record length overflows 32 and could then seem to
  // fit the file.
  const int64_t records_end =
      decoded.header_length + int64_t{decoded.record_count} * decoded.record_length;
  if (records_end > file_length) return false;
  decoded.field_count = (decoded.header_length - kDbfHeaderSize) / kDbfDescriptorSize;
  *layout = decoded;
  return true;
}

std::vector<int32_t> DecodeFieldLengths(std::string_view image, const DbfLayout& layout) {
  // The descriptors lie within the header, and the header within the image.
  const auto* p = reinterpret_cast<const unsigned char*>(image.data());
  std::vector<int32_t> lengths(static_cast<std::size_t>(layout.field_count));
  std::vector<int32_t> long_lengths(lengths.size());
  int64_t sum = 0, long_sum = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const unsigned char* descriptor = p + kDbfHeaderSize + kDbfDescriptorSize * i;
    lengths[i] = descriptor[kLengthOffset];
    long_lengths[i] = lengths[i];
    if (descriptor[kTypeOffset] == kDbfCharacterType) {
      long_lengths[i] += 256 * descriptor[kLengthHighOffset];
    }
    sum += lengths[i];
    long_sum += long_lengths[i];
  }
  const int64_t fields_length = layout.record_length - 1;  // after the deletion flag
  // A character field with byte 16 = 44 and byte 17 = 1 reads as 44 or 300; a record length of 301
  // picks 300. If both sums fit, or neither does, the one-byte lengths stand.
  return sum != fields_length && long_sum == fields_length ? long_lengths : lengths;
}

}  // namespace zelvor
