/*
 * Gives tests a plain reference reading of a field, cut at the first NUL and then formatted, and
 * lists short texts to feed it.
 */
#include "support/cell_paths.h"

#include "declaration/cell_value_from_field.h"
#include "text/number_text.h"

namespace zelvor::testing {
namespace {

// Without a NUL, find returns npos and substr keeps all the bytes.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

std::optional<std::string> GeneralNumericCell(std::string_view bytes, CellRule rule) {
  return FormatCellValue(rule, NumberText(UpToNul(bytes)), "");
}

std::optional<std::string> GeneralTextCell(std::string_view bytes, CellRule rule) {
  const std::string_view text = UpToNul(bytes);
  if (text.size() >= kCellFieldCapacity) return FormatCellValue(rule, kNoValue, "");  // refused
  return FormatCellValue(rule, 0.0, text);
}

std::vector<std::string> AllTexts(std::string_view alphabet, std::size_t length) {
  std::vector<std::string> texts = {""};
  for (std::size_t begin = 0, size = 1; size <= length; ++size) {
    // From |begin| to |end| lie the texts one byte shorter. |end| is fixed first because the loop
    // appends: "ab" up to 2 gives "", a, b, aa, ab, ba, bb.
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i) {
      for (const char c : alphabet) texts.push_back(texts[i] + c);
    }
    begin = end;
  }
  return texts;
}

}  // namespace zelvor::testing
