/*
 * Lays out a DBF table as bytes: a 32-byte header, a 32-byte descriptor for each field, the ending
 * bytes, then records of one fixed length. It also reads and writes whole files and makes
 * temporary folders. File errors are recorded as test failures, but the helpers still return.
 */
#include "support/dbf_builder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zelvor::testing {
namespace {

// Stores the low byte first: 300 in two bytes becomes 0x2C, 0x01. The bytes must already exist,
// and value bits beyond |size| bytes are dropped.
void PutLe(std::string& bytes, std::size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string BuildDbf(const DbfTable& table) {
  // Starts at 1 for the deletion mark in front of each record.
  std::size_t record_length = 1;
  for (const DbfField& field : table.fields) record_length += field.length;
  const std::size_t header_length = 32 + 32 * table.fields.size() + table.header_ending.size();

  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  bytes[1] = 126, bytes[2] = 12, bytes[3] = 16;
  PutLe(bytes, 4, static_cast<uint32_t>(table.records.size()), 4);
  PutLe(bytes, 8, static_cast<uint32_t>(header_length), 2);
  PutLe(bytes, 10, static_cast<uint32_t>(record_length), 2);
  for (const DbfField& field : table.fields) {
    std::string descriptor(32, '\0');
    // Exactly as many bytes go in as come out, so the descriptor stays 32 bytes long and a short
    // name is followed by NULs.
    descriptor.replace(0, std::min<std::size_t>(field.name.size(), 11), field.name.substr(0, 11));
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.length & 0xFF);
    // A length of 300 is stored as 44 here and 1 in byte 17, which then has no room for the
    // decimals.
    descriptor[17] = static_cast<char>(field.length > 255 ? field.length >> 8 : field.decimals);
    bytes += descriptor;
  }
  bytes += table.header_ending;
  for (const DbfRecord& record : table.records) {
    bytes += record.deleted ? '*' : ' ';
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      const DbfField& field = table.fields[i];
      std::string value = i < record.values.size() ? record.values[i] : "";
      value = value.substr(0, field.length);
      // The cut above keeps this difference from wrapping below zero. A missing value is empty and
      // becomes all blanks.
      const std::string padding(field.length - value.size(), ' ');
      bytes += field.type == 'N' ? padding + value : value + padding;
    }
  }
  if (table.end_of_file_byte) bytes += '\x1A';
  return bytes;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

namespace {

// The folders made by MakeTempFolder, removed when the test program ends.
struct TempFolders {
  ~TempFolders() {
    std::error_code ignored;
    // The error code overload reports a failed removal without throwing, which a destructor must
    // not do.
    for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);
  }
  std::vector<std::string> folders;
};

}  // namespace

std::string MakeTempFolder() {
  static TempFolders made;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelvor-test.XXXXXX";
  // mkdtemp writes the real name over the X's in place, so |pattern| is the folder's path
  // afterwards.
  EXPECT_NE(nullptr, ::mkdtemp(pattern.data()));
  made.folders.push_back(pattern);
  return pattern;
}

}  // namespace zelvor::testing
