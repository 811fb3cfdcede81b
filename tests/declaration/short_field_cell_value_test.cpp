/*
 * Holds the three ShortFields readings, of texts, whole numbers and numbers with two decimals, to
 * the general path. Each field is set in a Record between foreign bytes, because a reading
 * receives only a pointer and relies on the length given at construction. The first test tries
 * swept fields with every rule, reading and neighbour and compares what is decided. The second
 * names forms that must be decided and forms that must be left to another reading.
 */
#include "declaration/short_field_cell_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/cell_paths.h"

namespace zelvor {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using testing::AllTexts;
using testing::GeneralNumericCell;
using testing::GeneralTextCell;

// A field in the middle of a record, with the bytes of other fields before
// and after it: digits, blanks and stops next to a field must not count.
class Record {
 public:
  // Fills the whole array with the neighbour first and then lays the field over it. The copy has
  // no bounds check, so the field must fit behind kFieldAt; the longest one used here has 16
  // bytes.
  Record(std::string_view field, char neighbour) {
    std::memset(bytes_, neighbour, sizeof bytes_);
    std::memcpy(bytes_ + kFieldAt, field.data(), field.size());
  }
  const char* field() const { return bytes_ + kFieldAt; }

 private:
  // Leaves foreign bytes before the field, so a reading that started too early would pick them up
  // and give a different value.
  static constexpr std::size_t kFieldAt = 16;
  // Has room for kShortFieldReadable bytes from the start of the field, and 16 more behind them.
  char bytes_[kFieldAt + kShortFieldReadable + 16];
};

struct Decision {
  bool decided = false;
  std::optional<std::string> value;
};

// The readings of ShortFields.
enum class Read { kText, kWholeNumber, kTwoDecimals };

template <CellRule kRule>
Decision Decide(std::string_view bytes, Read read, char neighbour) {
  // Must live until the value is copied, as the view may refer to the bytes of this record.
  const Record record(bytes, neighbour);
  // The length is fixed here and the calls below pass only the pointer, so nothing else tells a
  // reading where the field ends.
  const ShortFields<kRule> fields(bytes.size());
  std::string_view value;
  const char* const field = record.field();
  const FieldCell cell = read == Read::kText          ? fields.TextValue(field, &value)
                         : read == Read::kWholeNumber ? fields.WholeNumberValue(field, &value)
                                                      : fields.TwoDecimalValue(field, &value);
  switch (cell) {
    case FieldCell::kValue: return {true, std::string(value)};
    case FieldCell::kNoCell: return {true, std::nullopt};
    case FieldCell::kOtherForm: break;
  }
  return {};
}

// ShortFields takes its rule as a template argument while the tests hold it as a value; this
// switch joins the two. A new rule needs a case here, or its fields come back undecided and the
// sweep passes over them silently.
Decision Decide(std::string_view bytes, CellRule rule, Read read, char neighbour) {
  switch (rule) {
    case CellRule::kPlain: return Decide<CellRule::kPlain>(bytes, read, neighbour);
    case CellRule::kDate: return Decide<CellRule::kDate>(bytes, read, neighbour);
    case CellRule::kWidened: return Decide<CellRule::kWidened>(bytes, read, neighbour);
  }
  return {};
}

// Every field text of up to five bytes of an alphabet of blanks, digits,
// stops, signs, a NUL, a tab, a letter and markup, in a field of its own
// length and right-justified in fields of 12 and 16 bytes.
std::vector<std::string> SweptFields() {
  std::vector<std::string> fields;
  for (const std::string& text : AllTexts(" 05.-\0\tA&"sv, 5)) {
    fields.push_back(text);
    // Cannot wrap, because the sweep makes texts of at most five bytes; a higher limit than 12
    // there would break this line first.
    fields.push_back(std::string(12 - text.size(), ' ') + text);
    fields.push_back(std::string(16 - text.size(), ' ') + text);
  }
  // Adds lengths and values at the edges, such as nine and ten digits before the stop, and fields
  // of 16 bytes. The literal with a NUL before a final 0 is split, since an octal escape would
  // otherwise take in that 0.
  const std::vector<std::string> kFields = {
      "     1234.50", "     1500.00", "999999999.00", "1000000000.00", " 999999999", "1000000000",
      "9999999999999.99", "0.00", "0.05", "000.50", "   12.5", " 12.505", "1.2.34",
      "1234567890123456", "20120315", "00000000", " 2012031", "AB 123456 ", "12345678901234\x01",
      "\xC0\xC1" "123456", "12\r\n", "<1>", "\x7f\x98", "12345678.\0" "0"s,
      "12345678901234\x98", "\x98" "123456789012345", "AB\x98" "CD     ", "2012\x98" "315",
  };
  fields.insert(fields.end(), kFields.begin(), kFields.end());
  return fields;
}

TEST(ShortFieldCellValueTest, GivesWhatTheGeneralPathGives) {
  constexpr CellRule kRules[] = {CellRule::kPlain, CellRule::kDate, CellRule::kWidened};
  // Indexed by the value of Read, so the array needs one place for each of its enumerators.
  std::size_t decided[3] = {0, 0, 0};
  for (const std::string& bytes : SweptFields()) {
    for (const CellRule rule : kRules) {
      for (const Read read : {Read::kText, Read::kWholeNumber, Read::kTwoDecimals}) {
        if (read == Read::kTwoDecimals && bytes.size() < 4) continue;  // no room for the decimals
        // Found once, outside the neighbour loop: the general answer depends on the field's bytes
        // alone, so all four neighbours must lead to the same one.
        const std::optional<std::string> general =
            read == Read::kText ? GeneralTextCell(bytes, rule) : GeneralNumericCell(bytes, rule);
        // A 0 could lengthen a number, a blank pass for padding, a stop for a decimal point and a
        // NUL for the end of the text.
        for (const char neighbour : {'0', ' ', '.', '\0'}) {
          const Decision fast = Decide(bytes, rule, read, neighbour);
          if (!fast.decided) continue;
          ++decided[static_cast<int>(read)];
          ASSERT_EQ(general, fast.value)
              << "field \"" << bytes << "\" (" << bytes.size() << " bytes), rule "
              << static_cast<int>(rule) << ", reading " << static_cast<int>(read)
              << ", neighbours '" << neighbour << "'";
        }
      }
    }
  }
  // Every reading is reached often.
  for (const std::size_t count : decided) EXPECT_GT(count, 2000u);
}

TEST(ShortFieldCellValueTest, DecidesTheUsualFormsAndLeavesTheRest) {
  const struct {
    const char* field;
    CellRule rule;
    bool numeric;
    // Checked both ways, unlike in the sweep: deciding a form listed as left fails as well.
    bool decided;
    // Only a filler in rows that are not decided; in decided rows an empty value means no cell.
    std::optional<std::string> value;
  } kCases[] = {
      {"     1234.50", CellRule::kPlain, true, true, "1234.50"},
      {"     1500.00", CellRule::kPlain, true, true, "1500"},
      {"        0.50", CellRule::kPlain, true, true, "0.50"},
      {"        0.00", CellRule::kPlain, true, true, "0"},
      {"101", CellRule::kPlain, true, true, "101"},
      {"            ", CellRule::kPlain, true, true, "0"},
      {"  ", CellRule::kWidened, true, true, "01"},
      {"12", CellRule::kWidened, true, true, "12"},
      {"07", CellRule::kWidened, true, true, "07"},
      {"00", CellRule::kWidened, true, true, "01"},
      {"    1", CellRule::kDate, true, true, std::nullopt},
      {"1234567890", CellRule::kPlain, false, true, "1234567890"},
      {"  \xC0\xC1" "1234 ", CellRule::kPlain, false, true, "\xC0\xC1" "1234"},
      {"        ", CellRule::kDate, false, true, std::nullopt},
      {"20120315", CellRule::kDate, false, true, "15032012"},
      {"00000000", CellRule::kDate, false, true, std::nullopt},
      {"          ", CellRule::kWidened, false, true, "01"},
      // Left to the next reading: a sign, leading zeros, trailing blanks, a
      // one-character widened number, more digits than always fit, a date
      // of another form, markup and control bytes.
      {"       -1.50", CellRule::kPlain, true, false, std::nullopt},
      {"07", CellRule::kPlain, true, false, std::nullopt},
      {"007", CellRule::kWidened, true, false, std::nullopt},
      {" 7", CellRule::kWidened, true, false, std::nullopt},
      {"1234.50     ", CellRule::kPlain, true, false, std::nullopt},
      {"  1000000000", CellRule::kPlain, true, false, std::nullopt},
      {"       12.5", CellRule::kPlain, true, false, std::nullopt},
      {"2012-3-1", CellRule::kDate, false, false, std::nullopt},
      {"2012031 ", CellRule::kDate, false, false, std::nullopt},
      {"2012031500", CellRule::kDate, false, false, std::nullopt},
      {"A&B", CellRule::kPlain, false, false, std::nullopt},
      {"12\t", CellRule::kPlain, false, false, std::nullopt},
      {"A\x98" "B", CellRule::kPlain, false, false, std::nullopt},
  };
  for (const auto& c : kCases) {
    // A numeric field is read by its form: with a stop as two decimals, otherwise as a whole
    // number. So 12.5 goes to the two-decimal reading, which leaves it because it has one decimal.
    const Read read = !c.numeric ? Read::kText
                      : std::string_view(c.field).find('.') != std::string_view::npos
                          ? Read::kTwoDecimals
                          : Read::kWholeNumber;
    // A 7 on either side would alter the result if it were read in: 101 could become 1017.
    const Decision fast = Decide(c.field, c.rule, read, '7');
    EXPECT_EQ(c.decided, fast.decided) << c.field;
    if (c.decided) {
      EXPECT_EQ(c.value, fast.value) << c.field;
    }
  }
}

}  // namespace
}  // namespace zelvor
