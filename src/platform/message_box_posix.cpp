/*
 * Builds the whole message in one string, makes it displayable and writes it to standard error,
 * ended by a line feed.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <string>

#include "text/cp1251.h"

namespace zelvor {

bool ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon) {
  std::string shown = std::string(caption) + "\n";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i];
  }
  shown = DisplayableUtf8(shown);
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  const bool written = std::fwrite(shown.data(), 1, shown.size(), stderr) == shown.size();
  // The flush stands first so that it runs even after a short write.
  return std::fflush(stderr) == 0 && written;
}

}  // namespace zelvor
