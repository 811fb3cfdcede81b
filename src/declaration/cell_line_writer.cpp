/*
 * Composes the XML line of one table cell: the element's start with its row number, the value, and
 * the element's end. The constructor prepares the parts that stay the same for a column, and the
 * row number is kept as text that can be counted up in place. Lines are put together by copying
 * whole fixed-size blocks and advancing by the used size, so each part overwrites the surplus of
 * the one before and the output needs room beyond the line's end.
 */
#include "declaration/cell_line_writer.h"

#include <cstring>

#include "declaration/column_map.h"
#include "text/number_text.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

constexpr std::string_view kStartBefore = "\t\t<";
constexpr std::string_view kStartAfter = " ROWNUM=\"";
constexpr std::string_view kEndBefore = "</";
constexpr std::string_view kEndAfter = ">";
// Kept with the digits in the row text, so that number and closing characters are copied in one
// move.
constexpr std::string_view kRowNumberEnd = "\">";

// Appends |part| at |out| + |*size| and advances |*size|.
void Put(char* out, std::size_t* size, std::string_view part) {
  // No bound is checked here; the constructor's assertions and its cut of the element keep the
  // sums within the buffers.
  std::memcpy(out + *size, part.data(), part.size());
  *size += part.size();
}

// Copies |size| bytes; a short text, the usual value, with a few moves of
// fixed size (two of them may overlap) rather than a call.
void CopyValue(char* out, const char* in, std::size_t size) {
  // For 11 bytes the two moves cover bytes 0 to 7 and 3 to 10. An empty value matches no branch
  // and copies nothing.
  if (size >= 8 && size <= 16) {
    std::memcpy(out, in, 8);
    std::memcpy(out + size - 8, in + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(out, in, 4);
    std::memcpy(out + size - 4, in + size - 4, 4);
  } else if (size >= 2 && size < 4) {
    std::memcpy(out, in, 2);
    std::memcpy(out + size - 2, in + size - 2, 2);
  } else if (size == 1) {
    out[0] = in[0];
  } else if (size > 16) {
    std::memcpy(out, in, size);
  }
}

}  // namespace

RowNumberText MakeRowNumberText(int32_t row_number) {
  static_assert(sizeof RowNumberText::bytes >= 11 + kRowNumberEnd.size());
  RowNumberText text;
  char digits[12] = {};
  const std::string_view integer = IntegerText(row_number, digits);
  // Copying all 12 bytes keeps the size fixed; the suffix then overwrites what follows the digits.
  // Row 42 gives a size of 4.
  std::memcpy(text.bytes, digits, sizeof digits);  // the integer's bytes and some after them
  std::memcpy(text.bytes + integer.size(), kRowNumberEnd.data(), kRowNumberEnd.size());
  text.size = static_cast<uint8_t>(integer.size() + kRowNumberEnd.size());
  return text;
}

// Adds one to the number in place, for numbers that are not negative. False, with the text
// unchanged, when every digit is 9: the next number is a digit longer, so its text must be made
// anew by MakeRowNumberText.
bool AdvanceRowNumberText(RowNumberText* text) {
  const int digits = text->size - static_cast<int>(kRowNumberEnd.size());
  if (digits > 0 && text->bytes[digits - 1] != '9') {  // nine times in ten
    ++text->bytes[digits - 1];
    return true;
  }
  // Carries past the trailing nines: in 1299 the 2 becomes 3 and the two digits after it become 0,
  // giving 1300.
  for (int i = digits - 1; i >= 0; --i) {
    if (text->bytes[i] == '9') continue;
    ++text->bytes[i];
    std::memset(text->bytes + i + 1, '0', static_cast<std::size_t>(digits - 1 - i));
    return true;
  }
  return false;
}

CellLineWriter::CellLineWriter(std::string_view element) {
  static_assert(sizeof start_ >= kStartBefore.size() + kLongestCellElement + kStartAfter.size());
  static_assert(sizeof end_line_ >= kEndBefore.size() + kLongestCellElement + kEndAfter.size() + 2);
  element = element.substr(0, kLongestCellElement);
  Put(start_, &start_size_, kStartBefore);
  Put(start_, &start_size_, element);
  Put(start_, &start_size_, kStartAfter);
  Put(end_line_, &end_size_, kEndBefore);
  Put(end_line_, &end_size_, element);
  Put(end_line_, &end_size_, kEndAfter);
  // Stored behind the end but not counted in |end_size_|: Append passes the line's end without it,
  // while MakeShortLines adds the 2 bytes.
  std::memcpy(end_line_ + end_size_, "\r\n", 2);
}

void CellLineWriter::Append(WorkList& work_list, const RowNumberText& row, std::string_view value,
                            bool may_break_line) const {
  // Asks for the full size of each block, not the used part, since the copies below write that
  // much.
  char* out = work_list.StartLine(sizeof start_ + sizeof row + value.size() + sizeof end_line_);
  std::memcpy(out, start_, sizeof start_);
  out += start_size_;
  // Copies the whole struct, so |bytes| must stay its first member for the digits to land at
  // |out|.
  std::memcpy(out, &row, sizeof row);
  out += row.size;
  CopyValue(out, value.data(), value.size());
  out += value.size();
  std::memcpy(out, end_line_, sizeof end_line_);  // EndLine writes the line end itself
  if (may_break_line) {
    work_list.EndLine(out + end_size_);
  } else {
    work_list.EndUnindexedLine(out + end_size_);
  }
}

char* CellLineWriter::WriteShortLine(char* out, const RowNumberText& row, const char* value,
                                     std::size_t size) const {
  // Loads the blocks anew for this one line; for many lines, one MakeShortLines result can be used
  // again.
  return MakeShortLines().Write(out, row, value, size);
}

CellLineWriter::ShortLines CellLineWriter::MakeShortLines() const {
  // Each part is copied whole, the next written over what lies past the
  // end of the last.
  // The row text is at most 13 bytes: "-2147483648\">".
  static_assert(kShortLineRoom >= kStartBefore.size() + kLongestCellElement + kStartAfter.size() +
                                      13 + 16 + sizeof end_line_);
  // Two 16-byte loads must cover the start and one the end; other buffer sizes would need other
  // loads.
  static_assert(sizeof start_ == 32 && sizeof end_line_ == 16);
  ShortLines lines;
  lines.start_low_ = LoadSixteen(start_);
  lines.start_high_ = LoadSixteen(start_ + 16);
  lines.end_line_ = LoadSixteen(end_line_);
  lines.start_size_ = start_size_;
  lines.end_size_ = end_size_ + 2;
  return lines;
}

}  // namespace zelvor
