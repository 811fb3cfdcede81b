#include "declaration/row_numbers.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "dbf/dbf_file.h"
#include "declaration/cell_value_from_field.h"
#include "declaration/short_field_cell_value.h"
#include "text/byte_masks.h"
#include "text/number_text.h"
#include "text/plain_decimal.h"

namespace zelvor {
namespace {

// The row number of record |r| by the general reading of field |np|, which
// may be missing (-1) or not numeric.
int32_t GeneralRowNumber(TDbf_File& table, int32_t np, int32_t r, std::string* text) {
  table.GoToRecord(r);
  double number = 0.0;
  text->clear();
  table.ReadField(np, &number, text, kCellFieldCapacity);
  return TruncateToInt32(number);
}

// The row number text whose bytes are |bytes|.
RowNumberText TextOf(const SixteenBytes& bytes) {
  RowNumberText text;
  std::memcpy(&text, bytes.bytes, sizeof text);
  return text;
}

}  // namespace

RowNumbers::RowNumbers(TDbf_File& table)
    : rows_(static_cast<std::size_t>(table.RecordCount()) * sizeof(RecordRow)),
      count_(static_cast<std::size_t>(table.RecordCount())) {
  const int32_t np = table.FindField("NP");
  const bool numeric = np >= 0 && table.IsNumericField(np);
  const TDbf_File::ColumnBytes column = numeric ? table.Column(np) : TDbf_File::ColumnBytes{};
  const int32_t short_records =
      column.size <= kShortFieldWidth ? column.RecordsWithBytesAfter(kShortFieldReadable) : 0;
  const auto width = static_cast<uint32_t>(column.size);
  const std::size_t fetch_distance = column.FetchDistance();
  std::string text;
  // Rows are usually numbered one after another: the text of the number
  // after the last row's is that row's text advanced (when the last number
  // is 0 or more and the next has no digit more), and a field that holds
  // its digits (blanks, then the digits up to the field's end: a field that
  // the general reading takes as that number) is read without a reading of
  // its own.
  RowNumberText following;
  bool has_following = false;
  int32_t last_number = 0;
  RecordRow* row = Rows();
  const int32_t record_count = table.RecordCount();
  int32_t r = 0;
  while (r < record_count) {
    // Runs of fields that hold the digits of the number after the last,
    // one for each stretch of numbers with as many digits: each field costs
    // a comparison and the next number's text.
    bool in_run = true;
    while (has_following && in_run && r < short_records) {
      const uint32_t digits = following.size - 2u;  // the text ends with the quote and bracket
      if (digits > width) break;
      const uint32_t written = LowBits(width) - LowBits(width - digits);  // the digits' places
      SixteenBytes one_in_last_digit = {};
      one_in_last_digit.bytes[digits - 1] = 1;
      const uint32_t last_digit = uint32_t{1} << (digits - 1);
      // The text held in a register while the stretch lasts: a change of
      // one byte in memory, read back whole for the next field, would wait
      // for the byte to be stored.
      SixteenBytes next = LoadSixteen(reinterpret_cast<const char*>(&following));
      bool carries = false;  // the last number written ends in a nine
      const char* field = column.Field(r).data();
      for (; r < short_records; ++r, ++row, field += column.stride) {
        column.FetchAhead(field, fetch_distance);
        const uint32_t blanks = MaskEqual(LoadSixteen(field), ' ');
        const uint32_t same = MaskSame(LoadSixteen(field + width - digits), next);
        in_run =
            (LowBits(width) & ~blanks) == written && (same & LowBits(digits)) == LowBits(digits);
        if (!in_run) break;
        ++last_number;
        new (row) RecordRow{TextOf(next), last_number};
        carries = (MaskEqual(next, '9') & last_digit) != 0 || last_number == INT32_MAX;
        if (carries) break;
        next = AddBytes(next, one_in_last_digit);  // nine times in ten
      }
      following = TextOf(next);
      if (carries) {
        has_following = last_number != INT32_MAX && AdvanceRowNumberText(&following);
        ++r;
        ++row;  // the next number may have a digit more
      }
    }
    if (r >= record_count) break;
    // Any other record. A row number of the plain form is read as it
    // stands (ReadPlainInteger gives what the general reading gives); any
    // other form, a record that needs the record buffer, and a field that
    // is missing or not numeric take the general reading.
    int32_t number;
    if (!(r < column.records && ReadPlainInteger(column.Field(r), &number))) {
      number = GeneralRowNumber(table, np, r, &text);
    }
    if (!(has_following && number == last_number + 1)) following = MakeRowNumberText(number);
    new (row) RecordRow{following, number};
    last_number = number;
    has_following = number >= 0 && number < INT32_MAX && AdvanceRowNumberText(&following);
    ++r;
    ++row;
  }
}

}  // namespace zelvor
