#include "text/work_list.h"

#include <algorithm>

namespace zelvor {

std::string_view WorkList::At(std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : line_ends_[index - 1] + 2;
  return std::string_view(text_).substr(start, line_ends_[index] - start);
}

void WorkList::Append(std::string_view line) { AppendJoined({line}); }

void WorkList::AppendJoined(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) text_.append(piece);
  line_ends_.push_back(text_.size());
  text_.append("\r\n");
}

void WorkList::Clear() {
  text_.clear();
  line_ends_.clear();
}

void WorkList::Reserve(std::size_t bytes, std::size_t lines) {
  text_.reserve(text_.size() + bytes);
  line_ends_.reserve(line_ends_.size() + lines);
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
