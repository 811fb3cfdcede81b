#include "dbf/dbf_header.h"

namespace zelvor {
namespace {

int32_t ReadI32(const unsigned char* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
}

int16_t ReadI16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

bool DecodeDbfLayout(std::string_view image, DbfLayout* layout) {
  const auto size = static_cast<int64_t>(image.size());
  if (size < kDbfHeaderSize || size > kDbfMaxFileSize) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(image.data());
  DbfLayout decoded;
  decoded.record_count = ReadI32(p + 4);
  decoded.header_length = ReadI16(p + 8);
  decoded.record_length = ReadI16(p + 10);
  if (decoded.header_length < kDbfHeaderSize || decoded.header_length > size) return false;
  if (decoded.record_length < 1 || decoded.record_count < 0) return false;
  const int64_t records_end =
      decoded.header_length + int64_t{decoded.record_count} * decoded.record_length;
  if (records_end > size) return false;
  decoded.field_count = (decoded.header_length - kDbfHeaderSize) / kDbfDescriptorSize;
  *layout = decoded;
  return true;
}

}  // namespace zelvor
