#include "host/tag_value.h"

#include "text/trim.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// |opening|, |tag| and ">" joined.
std::string Tag(std::string_view opening, std::string_view tag) {
  std::string joined(opening);
  joined.append(tag).append(">");
  return joined;
}

}  // namespace

std::size_t FindPosition(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return 0;
  const std::size_t found = text.find(pattern);
  return found == std::string_view::npos ? 0 : found + 1;
}

std::string GetTagValue(const WorkList* work_list, std::string_view tag) {
  if (Trim(tag).empty()) return {};
  if (work_list == nullptr || work_list->Count() == 0) return {};
  const std::string start_tag = Tag("<", tag);
  const std::string end_tag = Tag("</", tag);
  for (std::size_t i = 0; i < work_list->Count(); ++i) {
    const std::string_view line = Trim(work_list->At(i));
    const std::size_t f = FindPosition(line, start_tag);
    if (f == 0) continue;
    // The end tag's first occurrence, even when it stands before the start
    // tag; such a line is passed over.
    const std::size_t g = FindPosition(line, end_tag);
    if (g <= f) continue;
    std::string value(line.substr(0, g - 1));
    value.erase(f - 1, start_tag.size());  // clipped at the value's end
    return value;
  }
  return {};
}

}  // namespace zelvor
