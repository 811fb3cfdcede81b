#include "platform/windows_file_path.h"

namespace zelvor {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// True when the names of |names| ("a\b\c", one "\" at the end allowed; none
// at all for a drive's root) are ones the "\\?\" form passes to the file
// system as the system itself would: no "/", no empty name ("\" alone is
// one), no "." or "..", and no name ending in a dot or a blank, which the
// system drops and the "\\?\" form keeps.
bool AreNormalNames(std::u16string_view names) {
  if (names.empty()) return true;
  if (names.ends_with(u'\\')) names.remove_suffix(1);
  while (true) {
    const std::size_t separator = names.find(u'\\');
    const std::u16string_view name = names.substr(0, separator);
    if (name.empty() || name.ends_with(u'.') || name.ends_with(u' ') ||
        name.find(u'/') != name.npos) {
      return false;
    }
    if (separator == names.npos) return true;
    names.remove_prefix(separator + 1);
  }
}

}  // namespace

bool IsVerbatimWindowsPath(std::u16string_view path) {
  return path.starts_with(u"\\\\?\\") || path.starts_with(u"\\\\.\\");
}

std::u16string ExtendedLengthPath(std::u16string_view full) {
  if (IsVerbatimWindowsPath(full)) return std::u16string(full);
  // A drive's root and what lies below it: "C:\a".
  if (full.size() >= 3 && IsAsciiLetter(full[0]) && full[1] == u':' && full[2] == u'\\' &&
      AreNormalNames(full.substr(3))) {
    return u"\\\\?\\" + std::u16string(full);
  }
  // A share and what lies below it: "\\server\share\a".
  if (full.starts_with(u"\\\\")) {
    const std::u16string_view names = full.substr(2);
    const std::size_t share = names.find(u'\\');
    if (share != names.npos && share > 0 && share + 1 < names.size() && AreNormalNames(names)) {
      return u"\\\\?\\UNC\\" + std::u16string(names);
    }
  }
  return std::u16string(full);
}

}  // namespace zelvor
