/*
 * Holds the fast readings of a field's bytes to the general path: whatever NumericFieldCellValue
 * or TextFieldCellValue decides must equal what GeneralNumericCell or GeneralTextCell gives for
 * the same bytes and rule. Two sweeps send generated and hand-picked texts through Decide, skip
 * the fields left as another form, and count the rest. Two tables then name usual forms that must
 * be decided, since a sweep alone would accept their being declined. The last test holds
 * ReadPlainInteger to the general number reading in the same manner.
 */
#include "declaration/cell_value_from_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration/cell_value.h"
#include "text/number_text.h"
#include "text/plain_decimal.h"
#include "support/cell_paths.h"

namespace zelvor {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using testing::AllTexts;
using testing::GeneralNumericCell;
using testing::GeneralTextCell;

constexpr CellRule kRules[] = {CellRule::kPlain, CellRule::kDate, CellRule::kWidened};

// The fast path's answer as FormatCellValue gives it, or "other form".
struct Decision {
  // While this is false, an empty value says nothing; once it is true, an empty value means that
  // the field gives no cell.
  bool decided = false;
  std::optional<std::string> value;
};
// Takes the fast path as a parameter, so that the numeric and the text function share one
// translation from FieldCell to Decision.
template <typename FastPath>
Decision Decide(FastPath fast_path, std::string_view bytes, CellRule rule) {
  // The result is a view that may refer to this local buffer, so the text is copied into a
  // std::string before the function returns.
  CellValueBuffer buffer;
  std::string_view value;
  switch (fast_path(bytes, rule, buffer, &value)) {
    case FieldCell::kValue: return {true, std::string(value)};
    case FieldCell::kNoCell: return {true, std::nullopt};
    case FieldCell::kOtherForm: break;
  }
  return {};
}

// Awkward numeric field texts, each also tried right-justified in a field of
// 12 and of 20 bytes, as the report's amount columns hold them.
const std::vector<std::string> kNumericTexts = {
    "", " ", "0", "-0", "00", "0.00", "-0.00", "-0.50", "0.05", ".5", ".50", "-.50", "5.",
    "5.0", "5.000", "1234.50", "1234.5", "1234.505", "1500.00", "1500", "-3", "-3.25", "+3",
    "+3.25", "1e5", "1E5", "1.5e2", "12.50e1", "*****", "**.**", "12 34", "12-", "1-2", "--1",
    "- 1", "1.2.3", "1,50", "999999999", "1000000000", "2147483647", "2147483648",
    "-2147483648", "-2147483649", "-999999999", "-999999999.00", "-999999998", "999999999.00",
    "9999999999.99", "9999999999999.99", "99999999999999.99", "1234567890123.45",
    "12345678901234.56", "0000000001", "007", "-007.50", "12.50\0"s, "12\0.50"s, "\0 12"s,
    "\t12", "12\t", "\x01", "12.5\x7f", "\xC0", "12.50 ", " -1.00 ",
};

TEST(CellValueFromFieldTest, NumericFieldsGiveWhatTheGeneralPathGives) {
  // The sv suffix keeps the NUL and the tab after it in the alphabet; as a plain C string it would
  // end at the NUL.
  std::vector<std::string> texts = AllTexts(" -+.0159e*\0\t"sv, 5);
  for (const std::string& text : kNumericTexts) {
    texts.push_back(text);
    for (const std::size_t width : {12u, 20u}) {
      // Without this test the unsigned subtraction would wrap for a text longer than the field.
      // The 17 characters of 12345678901234.56, for example, get a copy 20 wide but none 12 wide.
      if (text.size() < width) texts.push_back(std::string(width - text.size(), ' ') + text);
    }
  }
  std::size_t decided = 0;
  for (const std::string& bytes : texts) {
    for (const CellRule rule : kRules) {
      const Decision fast = Decide(NumericFieldCellValue, bytes, rule);
      // Declining is a permitted answer for any field here, so only decided ones are compared.
      if (!fast.decided) continue;
      ++decided;
      EXPECT_EQ(GeneralNumericCell(bytes, rule), fast.value)
          << "field \"" << bytes << "\" (" << bytes.size() << " bytes), rule "
          << static_cast<int>(rule);
    }
  }
  EXPECT_GT(decided, 10000u);  // the sweep reaches the fast path often
}

TEST(CellValueFromFieldTest, TakesTheUsualNumericFormsAsTheyStand) {
  // A blank field reads as the number 0. The widened rule turns 0 into 01 and puts a zero before a
  // single digit, so 7 gives 07 and 12 stays; 00 is the number 0 as well and so gives 01.
  const struct { const char* field; CellRule rule; std::optional<std::string> value; } kCases[] = {
      {"     1234.50", CellRule::kPlain, "1234.50"},
      {"     1500.00", CellRule::kPlain, "1500"},
      {"       -0.50", CellRule::kPlain, "-0.50"},
      {"        1500", CellRule::kPlain, "1500"},
      {"         -12", CellRule::kPlain, "-12"},
      {"            ", CellRule::kPlain, "0"},
      {"  ", CellRule::kWidened, "01"},
      {" 7", CellRule::kWidened, "07"},
      {" 0", CellRule::kWidened, "01"},
      {"12", CellRule::kWidened, "12"},
      {"01", CellRule::kWidened, "01"},
      {"00", CellRule::kWidened, "01"},
      {"20120315", CellRule::kDate, std::nullopt},  // a numeric reading has no text
  };
  for (const auto& c : kCases) {
    const Decision fast = Decide(NumericFieldCellValue, c.field, c.rule);
    // Checked apart from the value: an undecided answer also has an empty value and would
    // otherwise pass for the date row, which expects no cell.
    EXPECT_TRUE(fast.decided) << c.field;
    EXPECT_EQ(c.value, fast.value) << c.field;
  }
}

TEST(CellValueFromFieldTest, TextFieldsGiveWhatTheGeneralPathGives) {
  std::vector<std::string> texts = AllTexts(" 0Aa\xC0\x01\x98\t\n\r&<\0"sv, 4);
  // Some literals are split because a hex escape takes in every hex digit after it and an octal
  // one up to three digits: unsplit, the NUL before 2012031 would become the escape for octal 020.
  // The s suffix keeps embedded NULs in the string.
  const std::vector<std::string> kTexts = {
      "20120315", " 20120315 ", "00000000", "0000000", "000000000", " 0000000", "2012031",
      "201203", "15.03.2012", "2012-03-15", "2012031\0"s, "\0" "2012031"s, "A&B<C>",
      "1234567890", "AB123456  ", "\xC0\xC1" "123456  ", "12345678901234567", "1234567\x01" "90",
      "12345678\x01" "0", "123456789012345\x1f", "1234\n5678", "1234567\x98" "90",
      "123456789012345\x98", "\x98" "123456789012345", "20120\x98" "15", std::string(511, 'x'),
      std::string(512, 'x'), std::string(600, ' '), std::string(511, 'x') + '\0',
  };
  texts.insert(texts.end(), kTexts.begin(), kTexts.end());
  std::size_t decided = 0;
  for (const std::string& bytes : texts) {
    for (const CellRule rule : kRules) {
      const Decision fast = Decide(TextFieldCellValue, bytes, rule);
      if (!fast.decided) continue;
      ++decided;
      EXPECT_EQ(GeneralTextCell(bytes, rule), fast.value)
          << "field \"" << bytes << "\" (" << bytes.size() << " bytes), rule "
          << static_cast<int>(rule);
    }
  }
  // Keeps the comparison above from passing on a handful of decided fields.
  EXPECT_GT(decided, 5000u);
}

TEST(CellValueFromFieldTest, TakesTheUsualTextFormsAsTheyStand) {
  // Under the date rule 20120315 is rearranged here, while the same bytes read as a numeric field
  // give no cell.
  const struct { const char* field; CellRule rule; std::optional<std::string> value; } kCases[] = {
      {"1234567890", CellRule::kPlain, "1234567890"},
      {"\xC0\xC1" "123456  ", CellRule::kPlain, "\xC0\xC1" "123456"},
      {"          ", CellRule::kPlain, "0"},
      {"  ", CellRule::kWidened, "01"},
      {"20120315", CellRule::kDate, "15032012"},
      {"        ", CellRule::kDate, std::nullopt},
      {"00000000", CellRule::kDate, std::nullopt},
  };
  for (const auto& c : kCases) {
    const Decision fast = Decide(TextFieldCellValue, c.field, c.rule);
    EXPECT_TRUE(fast.decided) << c.field;
    EXPECT_EQ(c.value, fast.value) << c.field;
  }
}

TEST(CellValueFromFieldTest, PlainIntegersGiveTheGeneralRowNumber) {
  std::vector<std::string> texts = AllTexts(" -+.09e\0\t"sv, 5);
  const std::vector<std::string> kTexts = {
      "    1", "99990", "99999", "00012", "-2", "999999999", "-999999999", "1000000000",
      "2147483647", "-2147483648", "4294967296", "    2.7", "   -2.7", "2.", "1e3",
  };
  texts.insert(texts.end(), kTexts.begin(), kTexts.end());
  std::size_t decided = 0;
  for (const std::string& text : texts) {
    // A marker that none of the texts reads as, so a refused text that still wrote to the output
    // is noticed.
    int32_t value = 12345;
    if (!ReadPlainInteger(text, &value)) {
      EXPECT_EQ(12345, value) << "untouched: \"" << text << "\"";
      continue;
    }
    ++decided;
    // The expected number comes from the text before its first NUL. Without a NUL, find gives npos
    // and substr takes the whole text.
    EXPECT_EQ(TruncateToInt32(NumberText(text.substr(0, text.find('\0')))), value) << "\"" << text << "\"";
  }
  EXPECT_GT(decided, 200u);
}

}  // namespace
}  // namespace zelvor
