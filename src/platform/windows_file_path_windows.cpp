#include "platform/windows_file_path.h"

#include <windows.h>

#include "text/wtf8.h"

namespace zelvor {

std::wstring WindowsFilePath(std::string_view path) {
  const std::u16string wide = Utf16FromWtf8(path);
  const auto as_wide = [](std::u16string_view text) { return std::wstring(text.begin(), text.end()); };
  if (wide.empty() || IsVerbatimWindowsPath(wide)) return as_wide(wide);
  const std::wstring named = as_wide(wide);
  // The full path as the file functions make it; it may be far longer than
  // the path named (a relative path in a deep folder).
  std::wstring full(named.size() + MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD length = ::GetFullPathNameW(named.c_str(), static_cast<DWORD>(full.size()),
                                            full.data(), nullptr);
    if (length == 0) return named;
    if (length < full.size()) {
      full.resize(length);
      const std::u16string extended =
          ExtendedLengthPath(std::u16string_view(reinterpret_cast<const char16_t*>(full.data()),
                                                 full.size()));
      return as_wide(extended);
    }
    full.assign(length, L'\0');
  }
  return named;
}

}  // namespace zelvor
