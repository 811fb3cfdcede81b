// The row numbers of a report's records, read once for all columns, each
// with its text as the cell lines carry it.
#ifndef ZELVOR_DECLARATION_ROW_NUMBERS_H_
#define ZELVOR_DECLARATION_ROW_NUMBERS_H_

#include <cstddef>
#include <cstdint>

#include "declaration/cell_line_writer.h"
#include "memory/large_block.h"

namespace zelvor {

class TDbf_File;

struct RecordRow {
  RowNumberText text;
  int32_t number = 0;
};
// Twenty bytes a record: the rows of a hundred thousand records take one
// huge page (LargeBlock).
static_assert(sizeof(RecordRow) == 20);

class RowNumbers {
 public:
  // Reads the row number of every record of |table|, in table order: its
  // "NP" number truncated toward zero (TruncateToInt32). A table without
  // "NP", or with a "NP" that is not numeric, numbers every record 0. May
  // move the record buffer.
  explicit RowNumbers(TDbf_File& table);

  std::size_t Count() const { return count_; }

  // Record |index|'s row; |index| must be below Count().
  const RecordRow& operator[](std::size_t index) const { return Rows()[index]; }

 private:
  RecordRow* Rows() const { return reinterpret_cast<RecordRow*>(rows_.data()); }

  // One block, so that a hundred thousand rows cost a few page faults.
  LargeBlock rows_;
  std::size_t count_ = 0;
};

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_ROW_NUMBERS_H_
