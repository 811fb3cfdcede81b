/*
 * Narrows a view from both ends without copying, one template serving both character widths.
 */
#include "text/trim.h"

#include <type_traits>

namespace zelvor {
namespace {

template <typename Char>
std::basic_string_view<Char> TrimLowCodes(std::basic_string_view<Char> text) {
  using Unsigned = std::make_unsigned_t<Char>;
  // Where char is signed, byte 0xC0 would compare as -64 and be trimmed as a low code.
  const auto low = [](Char c) { return static_cast<Unsigned>(c) <= 0x20; };
  while (!text.empty() && low(text.front())) text.remove_prefix(1);
  while (!text.empty() && low(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view Trim(std::string_view text) { return TrimLowCodes(text); }

std::u16string_view Trim(std::u16string_view text) { return TrimLowCodes(text); }

}  // namespace zelvor
