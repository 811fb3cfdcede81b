// WorkList: the run's one ordered list of text lines.
//
// It first holds the lines of a host file while they are searched, then the
// declaration's lines in the order they are written. Lines are Windows-1251
// text: every byte of that code page maps to one UTF-16 character and back,
// so the list keeps exactly what a list of UTF-16 lines would, and the
// declaration is saved without a conversion. Lines are stored one after the
// other in one block, each followed by CR LF, which is how a saved list
// ends its lines.
#ifndef ZELVOR_TEXT_WORK_LIST_H_
#define ZELVOR_TEXT_WORK_LIST_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "memory/large_block.h"

namespace zelvor {

class WorkList {
 public:
  std::size_t Count() const { return count_; }

  // The line at |index|, without its line end; |index| must be below Count().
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

  void Clear();

  // Makes room for |bytes| more bytes of text (line ends included) and
  // |lines| more lines, so that appending them moves nothing. Changes no line.
  void Reserve(std::size_t bytes, std::size_t lines);

  // Replaces the content with the lines of |text|: CR LF, a lone CR and a
  // lone LF each end a line (LF CR ends a line, then an empty one); a break
  // at the very end adds no empty line; the text ends at its first NUL.
  void ReplaceWithLinesOf(std::string_view text);

  // Every line followed by CR LF, the last one included.
  std::string_view SavedText() const { return {text_.data(), text_size_}; }

 private:
  // Makes room for |count| more line ends.
  void ReserveLineEnds(std::size_t count);

  LargeBlock text_;  // the lines, each followed by CR LF
  std::size_t text_size_ = 0;
  LargeBlock line_ends_;  // the offset of each line's CR LF, a std::size_t each
  std::size_t count_ = 0;
};

}  // namespace zelvor

#endif  // ZELVOR_TEXT_WORK_LIST_H_
