/*
 * Turns a 1-based position into substr's 0-based one, after ruling out what would wrap or throw.
 */
#include "text/char_range.h"

namespace zelvor {

std::string_view CharRange(std::string_view text, std::size_t position, int count) {
  if (position < 1 || text.size() < position || count < 1) return {};
  return text.substr(position - 1, static_cast<std::size_t>(count));
}

}  // namespace zelvor
