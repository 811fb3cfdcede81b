// WorkList: the run's one ordered list of text lines.
//
// It first holds the lines of a host file while they are searched, then the
// declaration's lines in the order they are written. Lines are Windows-1251
// text: every byte of that code page maps to one UTF-16 character and back,
// so the list keeps exactly what a list of UTF-16 lines would, and the
// declaration is saved without a conversion. Lines are stored one after the
// other in one block, each followed by CR LF, which is how a saved list
// ends its lines. Where each line lies is kept for the lines that are looked
// up; the declaration's cell lines, a million of them, are only saved, so
// they are written without it and found, when asked for, by a scan.
//
// A list given a spill (SpillInto) never holds more than one block of text:
// when the next line does not fit, the lines so far go to the spill and the
// block is written again from its start. A declaration of 40 MB then costs
// 4 MB of memory, and its bytes go to their file while they are still in
// the processor's cache, in a dozen writes: a block of 2 MB, written twice
// as often, cost a 99,990-row conversion half a millisecond more.
#ifndef ZELVOR_TEXT_WORK_LIST_H_
#define ZELVOR_TEXT_WORK_LIST_H_

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "memory/large_block.h"

namespace zelvor {

class WorkList {
 public:
  // Where a list hands the text of its earliest lines: whole lines, each
  // followed by CR LF, in order.
  using Spill = std::function<void(std::string_view text)>;

  // The most text a list with a spill holds, unless one line is longer.
  static constexpr std::size_t kSpillBlockBytes = std::size_t{4} << 20;

  // Every line appended since the list was made or last cleared, spilled
  // ones included.
  std::size_t Count() const { return count_; }

  // The line at |index|, without its line end; |index| must be below Count()
  // and not below SpilledCount().
  // A line written by EndUnindexedLine is found by a scan from the nearest
  // line before it that was not.
  std::string_view At(std::size_t index) const;

  // Appends one line; |line| must hold no line break.
  void Append(std::string_view line);

  // Appends one line joined from |pieces|, with nothing between them.
  void AppendJoined(std::initializer_list<std::string_view> pieces);

  // Writing one line in place, for callers that build many: StartLine
  // returns room for |bytes| bytes (and the line end) after the last line;
  // write the line there, then pass the byte after its end to EndLine,
  // which adds the line end. Bytes written beyond that end are not kept.
  char* StartLine(std::size_t bytes);
  void EndLine(char* end);

  // EndLine for a line that holds no CR and no LF, without recording where
  // it lies: for the many lines that are written and saved but seldom or
  // never looked up by At.
  void EndUnindexedLine(char* end);

  // EndUnindexedLine for |lines| lines written one after another in
  // StartLine's room, each already followed by its CR LF; |end| is the
  // byte after the last line end.
  void EndUnindexedLines(char* end, std::size_t lines);

  // Empties the list; lines already spilled stay with the spill.
  void Clear();

  // Makes room for |bytes| more bytes of text (line ends included) and
  // |lines| more lines (other than unindexed ones), so that appending them
  // moves nothing. Changes no line. A list with a spill takes no more than
  // its one block for the text.
  void Reserve(std::size_t bytes, std::size_t lines);

  // From now on, hands the lines to |spill| whenever the next one does not
  // fit in the block (the lines already held go with the first). A line
  // given to the spill is no longer held: the caller saves SavedText, the
  // lines not yet spilled, after the spilled ones.
  void SpillInto(Spill spill);

  // How many of the first lines went to the spill.
  std::size_t SpilledCount() const { return spilled_count_; }

  // Replaces the content with the lines of |text|: CR LF, a lone CR and a
  // lone LF each end a line (LF CR ends a line, then an empty one); a break
  // at the very end adds no empty line; the text ends at its first NUL.
  void ReplaceWithLinesOf(std::string_view text);

  // Every line not spilled followed by CR LF, the last one included.
  std::string_view SavedText() const { return {text_.data(), text_size_}; }

 private:
  // Where an indexed line lies: its index among all lines, the offset of
  // its first byte and of its CR LF.
  struct IndexedLine {
    std::size_t index;
    std::size_t start;
    std::size_t end;
  };

  // Makes room for |bytes| more bytes of text after the last line: with a
  // spill, by spilling the lines when they leave too little room.
  void MakeRoom(std::size_t bytes);
  // Hands every line held to the spill and empties the block.
  void SpillLines();
  // True when a byte of |pieces| lies in the block.
  bool LiesInText(std::initializer_list<std::string_view> pieces) const;
  // Makes room for |count| more indexed lines.
  void ReserveLineEnds(std::size_t count);
  // Records the line that ends at |end| (its CR LF) as the next line.
  void AddIndexedLine(std::size_t end);
  IndexedLine IndexedAt(std::size_t slot) const;

  LargeBlock text_;  // the lines, each followed by CR LF
  std::size_t text_size_ = 0;
  LargeBlock indexed_;  // an IndexedLine for each line but the unindexed ones
  std::size_t indexed_count_ = 0;
  std::size_t count_ = 0;
  Spill spill_;  // empty when the list holds all its lines
  std::size_t spilled_count_ = 0;
};

}  // namespace zelvor

#endif  // ZELVOR_TEXT_WORK_LIST_H_
