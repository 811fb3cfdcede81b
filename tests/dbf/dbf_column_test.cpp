// A column read in place (TDbf_File::Column) against the same field read
// record by record through the record buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dbf/dbf_file.h"
#include "support/dbf_builder.h"

namespace zelvor {
namespace {

using testing::BuildDbf;
using testing::DbfTable;

std::unique_ptr<TDbf_File> OpenBytes(const std::string& bytes) {
  const std::string file = testing::MakeTempFolder() + "/report.dbf";
  testing::WriteFileBytes(file, bytes);
  std::unique_ptr<TDbf_File> table;
  EXPECT_EQ(TableOpen::kOpened, TDbf_File::Open(file, &table));
  return table;
}

TEST(DbfColumnTest, ReadsWhatTheRecordBufferHolds) {
  DbfTable three;
  three.fields = {{"NP", 'N', 5}, {"TIN", 'C', 10}, {"S_DOX", 'N', 12}};
  three.records = {{{"1", "1234567890", "1234.50"}},
                   {{"2", "AB123456", "-3"}, /*deleted=*/true},
                   {{"99999", "", "0.05"}}};
  DbfTable without_end_byte = three;  // the last record's buffer ends past the file
  without_end_byte.end_of_file_byte = false;
  DbfTable narrow_buffer = three;  // record length 9: S_DOX lies outside the buffer
  std::string narrow = BuildDbf(narrow_buffer);
  narrow[10] = 9;
  narrow[11] = 0;
  const struct { const char* what; std::string bytes; int32_t in_place; } kCases[] = {
      {"with the end byte", BuildDbf(three), 3},
      {"without the end byte", BuildDbf(without_end_byte), 2},
      {"record buffer narrower than the fields", narrow, 3},
  };
  for (const auto& c : kCases) {
    auto table = OpenBytes(c.bytes);
    ASSERT_TRUE(table) << c.what;
    for (int32_t field = 0; field < 3; ++field) {
      const TDbf_File::ColumnBytes column = table->Column(field);
      EXPECT_EQ(c.in_place, column.records) << c.what;
      for (int32_t r = 0; r < column.records; ++r) {
        ASSERT_TRUE(table->GoToRecord(r));
        EXPECT_EQ(table->FieldBytes(field), column.Field(r)) << c.what << ", field " << field
                                                             << ", record " << r;
      }
    }
  }
}

}  // namespace
}  // namespace zelvor
