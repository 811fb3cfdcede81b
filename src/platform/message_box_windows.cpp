#include "platform/message_box.h"

#include <windows.h>

#include <string>

#include "text/wtf8.h"

namespace zelvor {
namespace {

// A box is as wide as its longest line measures. Wine measures a line with
// the advances of the font's metrics but draws it with its rendered glyphs',
// which with some fonts (Liberation Sans standing in for Tahoma) are wider:
// the line's last letters fall outside the box. An em space at the end of
// each line, blank on every system, gives the line that room.
constexpr char16_t kLineEndRoom = u'\u2003';

// |text| with kLineEndRoom before each CR LF and at its end, unless it ends
// with CR LF: a last line that is empty gets none, so the box grows no taller.
std::u16string WithRoomAtLineEnds(const std::u16string& text) {
  std::u16string roomy;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') roomy += kLineEndRoom;
    roomy += text[i];
  }
  const bool ends_with_line_end =
      text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0;
  return ends_with_line_end ? roomy : roomy + kLineEndRoom;
}

}  // namespace

// The W function shows the UTF-16 form of the text, so Cyrillic and a path's
// every character read right whatever the system's code page. The text is
// generalised UTF-8, as a path is held: a lone surrogate in a path shows as
// the unit it is.
bool ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) {
  const std::u16string wide_caption = Utf16FromWtf8(caption);
  const std::u16string wide_text = WithRoomAtLineEnds(Utf16FromWtf8(text));
  const UINT style = MB_OK | (icon == MessageIcon::kError ? MB_ICONERROR : MB_ICONINFORMATION);
  ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wide_text.c_str()),
                reinterpret_cast<const wchar_t*>(wide_caption.c_str()), style);
  return true;
}

}  // namespace zelvor
