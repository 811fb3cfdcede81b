#include "text/work_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zelvor {

std::string_view WorkList::At(std::size_t index) const {
  std::size_t end, start = 0;
  std::memcpy(&end, line_ends_.data() + index * sizeof end, sizeof end);
  if (index > 0) {
    std::memcpy(&start, line_ends_.data() + (index - 1) * sizeof start, sizeof start);
    start += 2;
  }
  return {text_.data() + start, end - start};
}

void WorkList::Append(std::string_view line) { AppendJoined({line}); }

void WorkList::AppendJoined(std::initializer_list<std::string_view> pieces) {
  std::size_t length = 2;  // CR LF
  for (std::string_view piece : pieces) length += piece.size();
  // A piece may lie within the text itself: the old block lives until the
  // pieces have been copied.
  LargeBlock old_text;
  if (text_size_ + length > text_.size()) {
    old_text = std::exchange(text_, Grown(text_, text_size_, text_size_ + length));
  }
  char* out = text_.data() + text_size_;
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  }
  out[0] = '\r';
  out[1] = '\n';
  ReserveLineEnds(1);
  const std::size_t end = text_size_ + length - 2;
  std::memcpy(line_ends_.data() + count_ * sizeof end, &end, sizeof end);
  ++count_;
  text_size_ += length;
}

char* WorkList::StartLine(std::size_t bytes) {
  if (text_size_ + bytes + 2 > text_.size()) text_ = Grown(text_, text_size_, text_size_ + bytes + 2);
  return text_.data() + text_size_;
}

void WorkList::EndLine(char* end) {
  end[0] = '\r';
  end[1] = '\n';
  ReserveLineEnds(1);
  const std::size_t line_end = static_cast<std::size_t>(end - text_.data());
  std::memcpy(line_ends_.data() + count_ * sizeof line_end, &line_end, sizeof line_end);
  ++count_;
  text_size_ = line_end + 2;
}

void WorkList::Clear() {
  text_size_ = 0;
  count_ = 0;
}

void WorkList::Reserve(std::size_t bytes, std::size_t lines) {
  if (text_size_ + bytes > text_.size()) text_ = Grown(text_, text_size_, text_size_ + bytes);
  ReserveLineEnds(lines);
}

void WorkList::ReserveLineEnds(std::size_t count) {
  const std::size_t used = count_ * sizeof(std::size_t);
  const std::size_t needed = used + count * sizeof(std::size_t);
  if (needed > line_ends_.size()) line_ends_ = Grown(line_ends_, used, needed);
}

void WorkList::ReplaceWithLinesOf(std::string_view text) {
  Clear();
  text = text.substr(0, text.find('\0'));
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    Append(text.substr(i, end - i));
    i = end;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}

}  // namespace zelvor
