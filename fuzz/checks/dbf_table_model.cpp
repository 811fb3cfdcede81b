/*
 * Reads a table's header and field descriptors straight from its bytes. Of checks the header and
 * stores where each field ends; the other methods rely on those results without checking again, so
 * a field argument has to lie between 0 and FieldCount() - 1. The table's bytes stay a view until
 * FieldText or AfterWriteBack builds a string.
 */
#include "checks/dbf_table_model.h"

namespace zelvor {
namespace {

unsigned Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

int32_t Signed32At(std::string_view bytes, std::size_t at) {
  const uint32_t value = Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16 |
                         uint32_t{Byte(bytes, at + 3)} << 24;
  return static_cast<int32_t>(value);
}

int32_t Signed16At(std::string_view bytes, std::size_t at) {
  // The 16-bit cast carries the sign: bytes FF FF give -1, and lengths from 32768 up turn
  // negative, which makes Of refuse them.
  return static_cast<int16_t>(Byte(bytes, at) | Byte(bytes, at + 1) << 8);
}

std::string_view Descriptor(std::string_view bytes, int32_t field) {
  return bytes.substr(32 + 32 * std::size_t(field), 32);
}

}  // namespace

std::optional<DbfTableModel> DbfTableModel::Of(std::string_view bytes) {
  const auto size = static_cast<int64_t>(bytes.size());
  if (size < 32 || size > INT32_MAX) return std::nullopt;
  DbfTableModel model(bytes);
  model.record_count_ = Signed32At(bytes, 4);
  model.header_length_ = Signed16At(bytes, 8);
  model.record_length_ = Signed16At(bytes, 10);
  if (model.header_length_ < 32 || model.header_length_ > size) return std::nullopt;
  if (model.record_length_ < 1 || model.record_count_ < 0) return std::nullopt;
  // Multiplied in 64 bits, since a large record count times the record length overflows 32. Bytes
  // after the last record are allowed.
  if (model.header_length_ + int64_t{model.record_count_} * model.record_length_ > size) {
    return std::nullopt;
  }
  // A character field may keep its length's high byte in byte 17; those
  // lengths count only when they fill the record exactly and the one-byte
  // lengths do not.
  const int32_t field_count = (model.header_length_ - 32) / 32;
  std::vector<int64_t> ends, long_ends;
  int64_t end = 0, long_end = 0;
  for (int32_t f = 0; f < field_count; ++f) {
    const std::string_view descriptor = Descriptor(bytes, f);
    end += Byte(descriptor, 16);
    long_end += Byte(descriptor, 16) + (descriptor[11] == 'C' ? 256 * Byte(descriptor, 17) : 0);
    ends.push_back(end);
    long_ends.push_back(long_end);
  }
  // The 1 is the deletion flag. With record length 301 and one character field whose bytes 16 and
  // 17 are 44 and 1, end is 44 and long_end is 44 + 256 = 300, so the long lengths win.
  const bool long_lengths = end != model.record_length_ - 1 && long_end == model.record_length_ - 1;
  model.field_ends_ = long_lengths ? long_ends : ends;
  return model;
}

std::string_view DbfTableModel::FieldName(int32_t field) const {
  const std::string_view name = Descriptor(bytes_, field).substr(0, 11);
  return name.substr(0, name.find('\0'));
}

bool DbfTableModel::IsNumeric(int32_t field) const { return Descriptor(bytes_, field)[11] == 'N'; }

int32_t DbfTableModel::FirstFieldNamed(std::string_view name) const {
  for (int32_t f = 0; f < FieldCount(); ++f) {
    if (FieldName(f) == name) return f;
  }
  return -1;
}

std::string DbfTableModel::FieldText(int32_t record, int32_t field) const {
  std::string text;
  const int64_t begin = field == 0 ? 0 : field_ends_[field - 1];
  for (int64_t at = begin; at < field_ends_[field]; ++at) {
    char byte = '\0';
    // |at| leaves out the flag, so its last value here, record_length_ - 1, falls on the byte just
    // after the record; for the last record that can be past the file, hence the size test below.
    if (record >= 0 && at < record_length_) {
      const int64_t in_file = header_length_ + int64_t{record} * record_length_ + 1 + at;
      if (in_file < static_cast<int64_t>(bytes_.size())) byte = bytes_[in_file];
    }
    if (byte == '\0') break;
    text += byte;
  }
  return text;
}

std::string DbfTableModel::AfterWriteBack() const {
  std::string after(bytes_);
  const std::size_t terminator = 32 * (std::size_t(FieldCount()) + 1);
  // Lies between 0 and 31, as the field count is rounded down. Two fields put the terminator at
  // 96, so a header of 98 bytes gives 2.
  const std::size_t ending = header_length_ - terminator;
  if (ending == 1 || ending == 2) after[terminator] = '\x0D';
  if (ending == 2) after[terminator + 1] = '\x20';
  return after;
}

}  // namespace zelvor
