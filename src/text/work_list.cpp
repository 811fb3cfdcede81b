/*
 * Keeps lines back to back in one block, and in a second block fixed-size records of where the
 * indexed ones lie. Writers add at text_size_, either by copying pieces or by lending out room and
 * closing the line at the pointer handed back. When room runs out the block grows or, with a
 * spill, is handed over and refilled from offset zero, which drops its records as well. Line
 * numbers run on across spills, so lookups allow for spilled_count_.
 */
#include "text/work_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zelvor {

WorkList::IndexedLine WorkList::IndexedAt(std::size_t slot) const {
  IndexedLine line;
  // Records are copied in and out as bytes, as the block is raw storage.
  std::memcpy(&line, indexed_.data() + slot * sizeof line, sizeof line);
  return line;
}

std::string_view WorkList::At(std::size_t index) const {
  // Without unindexed lines, each line held is indexed, in order.
  std::size_t slot = index - spilled_count_;
  if (indexed_count_ != count_ - spilled_count_) {
    // The last indexed line at or before |index|, if any.
    std::size_t low = 0, high = indexed_count_;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (IndexedAt(middle).index <= index) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    // When no record precedes the line, indexed_count_ stands for "none" and the scan starts at
    // the block's first byte.
    slot = low == 0 ? indexed_count_ : low - 1;
  }
  // Where the scan starts, and the lines before it.
  std::size_t start = 0, passed = spilled_count_;
  if (slot < indexed_count_) {
    const IndexedLine line = IndexedAt(slot);
    if (line.index == index) return {text_.data() + line.start, line.end - line.start};
    start = line.end + 2;
    passed = line.index + 1;
  }
  // Unindexed lines hold no CR: each CR ends one.
  const std::string_view text = SavedText();
  for (; passed < index; ++passed) start = text.find('\r', start) + 2;
  return text.substr(start, text.find('\r', start) - start);
}

void WorkList::Append(std::string_view line) { AppendJoined({line}); }

void WorkList::AppendJoined(std::initializer_list<std::string_view> pieces) {
  std::size_t length = 2;  // CR LF
  for (std::string_view piece : pieces) length += piece.size();
  // A piece may lie within the text itself: the old block lives until the
  // pieces have been copied, and is not spilled and written over first.
  LargeBlock old_text;
  if (text_size_ + length > text_.size()) {
    if (spill_ && !LiesInText(pieces)) {
      MakeRoom(length);
    } else {
      old_text = std::exchange(text_, Grown(text_, text_size_, text_size_ + length));
    }
  }
  char* out = text_.data() + text_size_;
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  }
  out[0] = '\r';
  out[1] = '\n';
  // Comes before the size update, because the record takes text_size_ as the line's start.
  AddIndexedLine(text_size_ + length - 2);
  text_size_ += length;
}

char* WorkList::StartLine(std::size_t bytes) {
  MakeRoom(bytes + 2);
  return text_.data() + text_size_;
}

void WorkList::MakeRoom(std::size_t bytes) {
  if (text_size_ + bytes <= text_.size()) return;
  if (spill_) {
    SpillLines();
    // A line longer than the whole block still needs a larger one, though nothing is left to carry
    // over.
    if (bytes <= text_.size()) return;
  }
  text_ = Grown(text_, text_size_, text_size_ + bytes);
}

void WorkList::SpillInto(Spill spill) {
  spill_ = std::move(spill);
  if (text_.size() < kSpillBlockBytes) text_ = Grown(text_, text_size_, kSpillBlockBytes);
}

void WorkList::SpillLines() {
  // The lines are handed over before text_size_ is reset, since SavedText is measured by it.
  if (text_size_ != 0) spill_(SavedText());
  spilled_count_ = count_;
  text_size_ = 0;
  indexed_count_ = 0;
}

bool WorkList::LiesInText(std::initializer_list<std::string_view> pieces) const {
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  for (std::string_view piece : pieces) {
    if (!piece.empty() && piece.data() < end && piece.data() + piece.size() > begin) return true;
  }
  return false;
}

void WorkList::EndLine(char* end) {
  end[0] = '\r';
  end[1] = '\n';
  const auto line_end = static_cast<std::size_t>(end - text_.data());
  AddIndexedLine(line_end);
  text_size_ = line_end + 2;
}

void WorkList::EndUnindexedLine(char* end) {
  end[0] = '\r';
  end[1] = '\n';
  ++count_;
  text_size_ = static_cast<std::size_t>(end - text_.data()) + 2;
}

// The last CR LF is already written and lies before the end pointer, so nothing is added to it
// here.
void WorkList::EndUnindexedLines(char* end, std::size_t lines) {
  count_ += lines;
  text_size_ = static_cast<std::size_t>(end - text_.data());
}

void WorkList::AddIndexedLine(std::size_t end) {
  ReserveLineEnds(1);
  const IndexedLine line = {count_, text_size_, end};
  std::memcpy(indexed_.data() + indexed_count_ * sizeof line, &line, sizeof line);
  ++indexed_count_;
  ++count_;
}

void WorkList::Clear() {
  text_size_ = 0;
  indexed_count_ = 0;
  count_ = 0;
  spilled_count_ = 0;
}

void WorkList::Reserve(std::size_t bytes, std::size_t lines) {
  if (!spill_ && text_size_ + bytes > text_.size()) {
    text_ = Grown(text_, text_size_, text_size_ + bytes);
  }
  ReserveLineEnds(lines);
}

void WorkList::ReserveLineEnds(std::size_t count) {
  const std::size_t used = indexed_count_ * sizeof(IndexedLine);
  const std::size_t needed = used + count * sizeof(IndexedLine);
  if (needed > indexed_.size()) indexed_ = Grown(indexed_, used, needed);
}

void WorkList::ReplaceWithLinesOf(std::string_view text) {
  Clear();
  text = text.substr(0, text.find('\0'));
  std::size_t i = 0;
  while (i < text.size()) {
    // With no break left, find_first_of gives npos, the largest size, and the minimum becomes the
    // text's end.
    const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    Append(text.substr(i, end - i));
    i = end;
    // Taking CR before LF makes CR LF one break and LF CR two: "a\n\rb" gives "a", "" and "b".
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}

}  // namespace zelvor
