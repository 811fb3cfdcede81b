#include "platform/message_box.h"

#include <windows.h>

#include <string>

#include "text/wtf8.h"

namespace zelvor {

// The W function shows the UTF-16 form of the text, so Cyrillic and a path's
// every character read right whatever the system's code page. The text is
// generalised UTF-8, as a path is held: a lone surrogate in a path shows as
// the unit it is.
bool ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) {
  const std::u16string wide_caption = Utf16FromWtf8(caption);
  const std::u16string wide_text = Utf16FromWtf8(text);
  const UINT style = MB_OK | (icon == MessageIcon::kError ? MB_ICONERROR : MB_ICONINFORMATION);
  ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wide_text.c_str()),
                reinterpret_cast<const wchar_t*>(wide_caption.c_str()), style);
  return true;
}

}  // namespace zelvor
