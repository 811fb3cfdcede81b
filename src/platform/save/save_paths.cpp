/*
 * Works on path text alone and never asks the system what exists. FolderOf decides where the
 * folder ends and FileNameOf takes the rest, so the two joined give the path back;
 * TemporaryPathBeside and LinkTargetPath build on that split. The templates are defined here
 * rather than in the header, so the instantiations at the end are what other files can link to.
 */
#include "platform/save/save_paths.h"

#include <algorithm>
#include <string>

namespace zelvor {
namespace {

// True when |unit| continues a character begun by an earlier code unit: a
// UTF-8 continuation byte, or the low half of a UTF-16 surrogate pair.
bool ContinuesACharacter(char unit) { return (static_cast<unsigned char>(unit) & 0xC0) == 0x80; }
bool ContinuesACharacter(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <typename Char>
std::basic_string<Char> Widened(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// True when |path| begins with a drive letter and its colon ("C:").
template <typename Char>
bool StartsWithDrive(std::basic_string_view<Char> path) {
  if (path.size() < 2 || path[1] != Char(':')) return false;
  // Setting bit 0x20 turns "C" (0x43) into "c" (0x63) and leaves "c" alone, so one range check
  // serves both cases.
  const Char letter = path[0] | Char(0x20);  // lower case, for ASCII letters
  return letter >= Char('a') && letter <= Char('z');
}

}  // namespace

template <typename Char>
std::basic_string_view<Char> FolderOf(std::basic_string_view<Char> path, PathStyle style) {
  const Char slashes[] = {Char('/'), Char('\\'), Char(0)};
  // The view spans one entry for kPosix, so a backslash there stays an ordinary character of a
  // name.
  const std::size_t last =
      path.find_last_of(std::basic_string_view<Char>(slashes, style == PathStyle::kPosix ? 1 : 2));
  if (last != path.npos) return path.substr(0, last + 1);
  // Reached only without a slash: "C:x.xml" gives "C:", while "new.xml:s" has no colon in second
  // place and gives an empty folder.
  if (style == PathStyle::kWindows && StartsWithDrive(path)) return path.substr(0, 2);
  return path.substr(0, 0);
}

template <typename Char>
std::basic_string_view<Char> FileNameOf(std::basic_string_view<Char> path, PathStyle style) {
  return path.substr(FolderOf(path, style).size());
}

template <typename Char>
std::basic_string<Char> TemporaryPathBeside(std::basic_string_view<Char> path, PathStyle style,
                                            unsigned long process, unsigned attempt) {
  std::basic_string_view<Char> name = FileNameOf(path, style);
  if (name.size() > kKeptNameLength) {
    // name[kept] is the first unit dropped. When a two-byte character fills units 99 and 100, unit
    // 100 continues it, so kept falls to 99 and the whole character goes.
    std::size_t kept = kKeptNameLength;
    while (kept > 0 && ContinuesACharacter(name[kept])) --kept;
    name = name.substr(0, kept);
  }
  std::basic_string<Char> temporary(FolderOf(path, style));
  temporary += Char('.');
  const std::size_t name_start = temporary.size();
  temporary += name;
  // Starts after the folder, so a drive's colon survives: "C:a.xml:s" becomes "C:.a.xml_s" before
  // the suffix.
  std::replace(temporary.begin() + name_start, temporary.end(), Char(':'), Char('_'));
  temporary += Widened<Char>(".zelvor-" + std::to_string(process) + "-" +
                             std::to_string(attempt) + ".tmp");
  return temporary;
}

template std::string_view FolderOf(std::string_view, PathStyle);
template std::wstring_view FolderOf(std::wstring_view, PathStyle);
template std::string_view FileNameOf(std::string_view, PathStyle);
template std::wstring_view FileNameOf(std::wstring_view, PathStyle);
template std::string TemporaryPathBeside(std::string_view, PathStyle, unsigned long, unsigned);
template std::wstring TemporaryPathBeside(std::wstring_view, PathStyle, unsigned long, unsigned);

std::string LinkTargetPath(std::string_view link_path, std::string_view link_text) {
  if (link_text.starts_with('/')) return std::string(link_text);
  // The texts are joined as they stand: "/a/link" holding "../b" gives "/a/../b", with the dots
  // left for the system to resolve.
  return std::string(FolderOf(link_path, PathStyle::kPosix)) + std::string(link_text);
}

}  // namespace zelvor
