/*
 * Splits a path at the last of the separators its caller passes, and builds related paths from the
 * folder found. FolderOf is the base of both other functions: TemporaryPathBeside puts a new name
 * after that folder, and LinkTargetPath puts a link's text there. Everything is done on text, with
 * no call to the system.
 */
#include "platform/save_paths.h"

#include <string>

namespace zelvor {
namespace {

// True when |unit| continues a character begun by an earlier code unit: a
// UTF-8 continuation byte, or the low half of a UTF-16 surrogate pair.
bool ContinuesACharacter(char unit) { return (static_cast<unsigned char>(unit) & 0xC0) == 0x80; }
bool ContinuesACharacter(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Turns each char into one Char, which is right for ASCII alone; the suffix built below is nothing
// else.
template <typename Char>
std::basic_string<Char> Widened(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

}  // namespace

template <typename Char>
std::basic_string_view<Char> FolderOf(std::basic_string_view<Char> path,
                                      std::basic_string_view<Char> separators) {
  const std::size_t last = path.find_last_of(separators);
  // The result is a view into path, so it lives no longer than the caller's text.
  return last == path.npos ? path.substr(0, 0) : path.substr(0, last + 1);
}

template <typename Char>
std::basic_string<Char> TemporaryPathBeside(std::basic_string_view<Char> path,
                                            std::basic_string_view<Char> separators,
                                            unsigned long process, unsigned attempt) {
  const std::basic_string_view<Char> folder = FolderOf(path, separators);
  std::basic_string_view<Char> name = path.substr(folder.size());
  if (name.size() > kKeptNameLength) {
    // Steps back while the first unit dropped belongs to a character already begun. A surrogate
    // pair in units 99 and 100 is left out whole, with kept at 99.
    std::size_t kept = kKeptNameLength;
    while (kept > 0 && ContinuesACharacter(name[kept])) --kept;
    name = name.substr(0, kept);
  }
  std::basic_string<Char> temporary(folder);
  temporary += Char('.');
  temporary += name;
  // The process number separates running programs and attempt separates the tries of one, so a
  // caller that finds a name taken passes another attempt.
  temporary += Widened<Char>(".zelvor-" + std::to_string(process) + "-" +
                             std::to_string(attempt) + ".tmp");
  return temporary;
}

// The template bodies are visible only here, so a further character type needs its own line below.
template std::string_view FolderOf(std::string_view, std::string_view);
template std::wstring_view FolderOf(std::wstring_view, std::wstring_view);
template std::string TemporaryPathBeside(std::string_view, std::string_view, unsigned long,
                                         unsigned);
template std::wstring TemporaryPathBeside(std::wstring_view, std::wstring_view, unsigned long,
                                          unsigned);

std::string LinkTargetPath(std::string_view link_path, std::string_view link_text) {
  if (link_text.starts_with('/')) return std::string(link_text);
  // A link path without a slash has an empty folder, so the text is returned unchanged: "link"
  // holding "b" leads to "b", and "/a/link" to "/a/b".
  return std::string(FolderOf(link_path, std::string_view(kPosixSeparators))) +
         std::string(link_text);
}

}  // namespace zelvor
