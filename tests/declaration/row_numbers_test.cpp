/*
 * Writes a list of NP values into a DBF table, opens it, and checks that RowNumbers gives for each
 * record the number and the text that the general reading gives. This is repeated for several
 * field widths.
 */
#include "declaration/row_numbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_file.h"
#include "support/dbf_builder.h"
#include "text/number_text.h"

namespace zelvor {
namespace {

using testing::BuildDbf;
using testing::DbfField;
using testing::DbfRecord;
using testing::DbfTable;

// Row numbers in runs and out of them: each record's row and its text are
// those of the general reading of its "NP" field, however the number before
// it was read.
TEST(RowNumbersTest, GiveTheGeneralReadingOfEveryRecord) {
  // The order matters, as a record may be read with the help of the one before it. Steps such as 9
  // to 10 and 9999 to 10000 add a digit, 100 repeats, and others jump back, are blank or pass the
  // 32-bit limit.
  const std::vector<std::string> kNumbers = {
      "1",          "2",          "3",           "9",         "10",         "11",
      "99",         "100",        "100",         "101",       "7",          "8",
      "",           "1",          "  2",         "00003",     "4",          "5.9",
      "6",          "-1",         "0",           "1",         "12   ",      "13",
      "1e1",        "11",         "9999",        "10000",     "2147483646", "2147483647",
      "2147483648", "2147483649", "-2147483648", "999999999", "1000000000", "1000000001",
      "12\x01",     "13",         "14",
  };
  for (const uint16_t width : {5, 10, 12}) {
    DbfTable source;
    source.fields = {{"NP", 'N', width}, {"TIN", 'C', 10}};
    std::vector<std::string> fields;
    for (const std::string& number : kNumbers) {
      // Skips the number in both lists, so record r and fields[r] stay the same row, and keeps the
      // subtraction below from wrapping.
      if (number.size() > width) continue;
      source.records.push_back(DbfRecord{{number, "1234567890"}});
      fields.push_back(std::string(width - number.size(), ' ') + number);
    }
    const std::string path = testing::MakeTempFolder() + "/report.dbf";
    testing::WriteFileBytes(path, BuildDbf(source));
    std::unique_ptr<TDbf_File> table;
    ASSERT_EQ(TableOpen::kOpened, TDbf_File::Open(path, &table));
    const RowNumbers rows(*table);
    ASSERT_EQ(fields.size(), rows.Count());
    for (std::size_t r = 0; r < rows.Count(); ++r) {
      // Worked out from the field alone, without regard to the record before it.
      const int32_t expected = TruncateToInt32(NumberText(fields[r]));
      const RowNumberText text = MakeRowNumberText(expected);
      EXPECT_EQ(expected, rows[r].number) << "width " << width << ", record " << r;
      EXPECT_EQ(std::string_view(text.bytes, text.size),
                std::string_view(rows[r].text.bytes, rows[r].text.size))
          << "width " << width << ", record " << r;
    }
    table->CloseWithoutWriteBack();
  }
}

}  // namespace
}  // namespace zelvor
