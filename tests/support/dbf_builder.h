// Builds DBF table images in memory for tests, and writes them to files.
#ifndef ZELVOR_TESTS_SUPPORT_DBF_BUILDER_H_
#define ZELVOR_TESTS_SUPPORT_DBF_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zelvor::testing {

struct DbfField {
  std::string name;
  char type = 'C';
  uint16_t length = 10;  // a 'C' field above 255 keeps the high byte in byte 17
  uint8_t decimals = 0;  // descriptor byte 17 of a field up to 255 bytes
};

struct DbfRecord {
  std::vector<std::string> values;  // one per field, padded to its length
  bool deleted = false;
};

struct DbfTable {
  std::vector<DbfField> fields;
  std::vector<DbfRecord> records;
  std::string header_ending = "\r";  // the bytes after the descriptors
  bool end_of_file_byte = true;      // 0x1A after the last record
};

// The table's bytes. Numeric values are right-aligned in their field, other
// values left-aligned; a value longer than its field is cut.
std::string BuildDbf(const DbfTable& table);

// Reads and writes whole files; a failure fails the test.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the test program ends.
std::string MakeTempFolder();

}  // namespace zelvor::testing

#endif  // ZELVOR_TESTS_SUPPORT_DBF_BUILDER_H_
