// Cell lines written straight into the WorkList, a column at a time:
//   \t\t<T1RXXXXG03 ROWNUM="7">1234.50</T1RXXXXG03>
// The parts that do not change within a column are made once for it, and
// a record's row number once for all columns.
#ifndef ZELVOR_DECLARATION_CELL_LINE_WRITER_H_
#define ZELVOR_DECLARATION_CELL_LINE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/byte_masks.h"

namespace zelvor {

class WorkList;

// A row number as a cell line carries it: its integer text, then the
// closing quote and bracket ("7\">").
struct RowNumberText {
  char bytes[15] = {};
  uint8_t size = 0;
};
// A line copies a row number's text sixteen bytes at a time: the whole
// RowNumberText, its characters first.
static_assert(sizeof(RowNumberText) == 16 && offsetof(RowNumberText, bytes) == 0);
RowNumberText MakeRowNumberText(int32_t row_number);

// Turns |text|, MakeRowNumberText of a number n of 0 or more, into that of
// n + 1, the usual next row, with a few byte operations. False, |text|
// unchanged, when n + 1 has one digit more (n is 9, 99, ...).
bool AdvanceRowNumberText(RowNumberText* text);

class CellLineWriter {
 public:
  // |element| is a name of kColumnMap (at most kLongestCellElement bytes).
  explicit CellLineWriter(std::string_view element);

  // Appends the cell line of |element| for |row| and |value| (already XML
  // content) to |work_list|. The line is not indexed (WorkList's
  // EndUnindexedLine) unless |may_break_line|: a value that may hold a CR
  // or LF must say so.
  void Append(WorkList& work_list, const RowNumberText& row, std::string_view value,
              bool may_break_line) const;

  // The most bytes that WriteShortLine writes from its |out|.
  static constexpr std::size_t kShortLineRoom = 72;

  // Writes the cell line of |row| and the |size| bytes at |value| (|size|
  // at most 16, and 16 bytes readable from |value|), CR LF included, at
  // |out|, where kShortLineRoom bytes are free, and returns the byte after
  // its line end. For WorkList's StartLine room, ended by EndUnindexedLines:
  // the value must hold no CR and no LF.
  char* WriteShortLine(char* out, const RowNumberText& row, const char* value,
                       std::size_t size) const;

  // WriteShortLine's parts as values, for a loop that writes many short
  // lines: the loop holds them in registers, where the writer's arrays
  // would be read again for every line.
  class ShortLines {
   public:
    // WriteShortLine.
    char* Write(char* out, const RowNumberText& row, const char* value, std::size_t size) const {
      std::memcpy(out, start_low_.bytes, 16);
      std::memcpy(out + 16, start_high_.bytes, 16);
      out += start_size_;
      std::memcpy(out, &row, sizeof row);
      out += row.size;
      std::memcpy(out, value, 16);
      out += size;
      std::memcpy(out, end_line_.bytes, 16);
      return out + end_size_;
    }

   private:
    friend class CellLineWriter;
    SixteenBytes start_low_;
    SixteenBytes start_high_;
    SixteenBytes end_line_;
    std::size_t start_size_;
    std::size_t end_size_;  // the bytes of the end, CR LF included
  };
  ShortLines MakeShortLines() const;

 private:
  // Each part is copied whole, a fixed number of bytes, and the line then
  // goes on after its used bytes: fixed-size copies cost a few moves.
  char start_[32] = {};  // "\t\t<" element " ROWNUM=\""
  std::size_t start_size_ = 0;
  char end_line_[16] = {};    // "</" element ">", then CR LF
  std::size_t end_size_ = 0;  // the bytes before CR LF
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_CELL_LINE_WRITER_H_
