#include "text/shown_name.h"

#include "text/cp1251.h"

namespace zelvor {
namespace {

bool IsControlOrLineBreak(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// True when |text| starts with the three bytes of a surrogate
// (0xED, 0xA0-0xBF, 0x80-0xBF): generalised UTF-8's form of a lone one.
bool StartsWithSurrogate(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  return text.size() >= 3 && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF &&
         byte(2) >= 0x80 && byte(2) <= 0xBF;
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    char32_t c = 0;
    std::size_t length = DecodeUtf8Character(name, &c);
    if (length == 0 && StartsWithSurrogate(name)) {
      length = 3;
    } else if (length == 0 || IsControlOrLineBreak(c)) {
      shown += '?';
      name.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    shown.append(name.substr(0, length));
    name.remove_prefix(length);
  }
  return shown;
}

}  // namespace zelvor
