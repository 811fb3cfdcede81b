/*
 * Checks the path conversions against small models of the rules they must follow. The entry point
 * reads one input both as bytes and as UTF-16 units, then runs the WTF-8, drive C, temporary name
 * and extended-length checks in turn, keeping the first problem text and skipping what comes after
 * it. An empty text means that a check held. The drive C check relies on ZELVOR_DRIVE_C, which is
 * process-wide state set before any path is converted.
 */
#include "checks/paths_check.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/drive_c_path.h"
#include "platform/save/save_paths.h"
#include "platform/windows_file_path.h"
#include "text/cp1251.h"
#include "text/wtf8.h"

namespace zelvor {
namespace {

namespace fs = std::filesystem;

// |text| with every code unit outside printable ASCII as \x{...}.
template <typename Char>
std::string Shown(std::basic_string_view<Char> text) {
  std::string shown = "\"";
  for (const Char unit : text) {
    // Going through the unsigned type first keeps a negative char from being sign-extended: byte
    // 0xE9 shows as \x{e9}, not as a long run of f digits. The backslash is escaped too, so a
    // \x{...} in a message always stands for one unit.
    const auto value = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(unit));
    if (value >= 0x20 && value < 0x7F && value != '\\') {
      shown += static_cast<char>(value);
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "\\x{%lx}", value);
      shown += code;
    }
  }
  return shown + "\"";
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool HasLoneSurrogate(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // Steps over the low half of a pair, which would otherwise be reported as lone on the next
      // turn.
      ++i;
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      return true;
    }
  }
  return false;
}

// True when |text| is well-formed: UTF-8 that decodes and encodes back to
// itself, or UTF-16 without a lone surrogate.
bool IsWellFormed(std::string_view text) { return Utf8FromUtf16(Utf16FromUtf8(text)) == text; }
bool IsWellFormed(std::u16string_view text) { return !HasLoneSurrogate(text); }
bool IsWellFormed(std::wstring_view text) {
  // Narrowing each unit to 16 bits loses nothing here, since the wide strings checked in this way
  // come from UTF-16 units, even where wchar_t has 32 bits.
  return IsWellFormed(std::u16string(text.begin(), text.end()));
}

std::string CheckWtf8(std::u16string_view units, std::string_view bytes) {
  const std::string wtf8 = Wtf8FromUtf16(units);
  if (Utf16FromWtf8(wtf8) != units) return "the round trip through WTF-8 changes " + Shown(units);
  if (IsWellFormed(units) && wtf8 != Utf8FromUtf16(units)) {
    return "well-formed UTF-16 " + Shown(units) + " is not its UTF-8 in WTF-8";
  }
  // Paths are joined as WTF-8: a lone high surrogate at the end of one part
  // and a lone low one at the start of the next make the pair they are.
  for (const std::size_t cut : {units.size() / 2, std::size_t{1}}) {
    // The cut at 1 does not exist for an empty text. For the units D83D DE00 both cuts fall at 1,
    // between the halves of the pair, so the joined bytes must still decode to that pair.
    if (cut > units.size()) continue;
    const std::string joined = Wtf8FromUtf16(units.substr(0, cut)) + Wtf8FromUtf16(units.substr(cut));
    if (Utf16FromWtf8(joined) != units) {
      return "two parts of " + Shown(units) + " joined in WTF-8 (cut at " + std::to_string(cut) +
             ") decode otherwise";
    }
  }
  // Arbitrary bytes need not be valid WTF-8, so they are not expected to come back themselves.
  // Only the UTF-16 decoded from them has to survive encoding and decoding.
  const std::u16string decoded = Utf16FromWtf8(bytes);
  if (Utf16FromWtf8(Wtf8FromUtf16(decoded)) != decoded) {
    return "the UTF-16 of the WTF-8 bytes " + Shown(bytes) + " does not survive a round trip";
  }
  return "";
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The names below the root of a drive C path, as Windows resolves them.
std::vector<std::string_view> ResolvedNames(std::string_view below_root) {
  // The names are views into the caller's path and live only as long as it does. For "a\..\..\b"
  // the first ".." removes "a", the second finds nothing to remove and stays at the root, and the
  // result is "b".
  std::vector<std::string_view> names;
  while (true) {
    const std::size_t end = std::min(below_root.find_first_of("\\/"), below_root.size());
    const std::string_view name = below_root.substr(0, end);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    if (end == below_root.size()) return names;
    below_root.remove_prefix(end + 1);
  }
}

std::string CheckDriveC(std::string_view path, const std::string& drive_c) {
  const std::string local = LocalPathFor(path);
  // Only a backslash after the colon counts: "C:/a" and "C:a" are treated as off drive C and must
  // come back unchanged.
  const bool on_drive_c =
      path.size() >= 3 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':' && path[2] == '\\';
  if (!on_drive_c) {
    return local == path ? "" : "the path " + Shown(path) + " off drive C became " + Shown(std::string_view(local));
  }
  const std::string problem = "the drive C path " + Shown(path) + " became " + Shown(std::string_view(local)) + ": ";
  if (local.compare(0, drive_c.size(), drive_c) != 0) return problem + "not below drive C";
  std::string_view rest = std::string_view(local).substr(drive_c.size());
  std::vector<std::string_view> names;
  while (!rest.empty()) {
    // The prefix comparison alone would accept a sibling folder: with drive C at "/t/c", the
    // result "/t/c2/a" starts with the same bytes but leaves "2/a" here.
    if (rest[0] != '/') return problem + "not below drive C";
    rest.remove_prefix(1);
    if (rest.empty()) break;  // a folder's final "/"
    const std::size_t end = std::min(rest.find('/'), rest.size());
    const std::string_view name = rest.substr(0, end);
    if (name.empty() || name == "." || name == ".." || name.find('\\') != name.npos) {
      return problem + "a name " + Shown(name) + " no folder holds";
    }
    names.push_back(name);
    rest.remove_prefix(end);
  }
  // The names are compared after resolution, so "C:\a\.\b" and "C:\a\b" must lead to the same
  // place. Letter case may differ, but for ASCII letters only; other bytes must match exactly.
  const std::vector<std::string_view> expected = ResolvedNames(path.substr(3));
  if (names.size() != expected.size() ||
      !std::equal(names.begin(), names.end(), expected.begin(), EqualIgnoringAsciiCase)) {
    return problem + "other names than Windows resolves";
  }
  return "";
}

template <typename Char>
std::basic_string<Char> Widened(std::string_view ascii) {
  // Copies unit by unit without decoding, so it suits ASCII text only.
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// True when |name| ends in ".xml" in any letter case.
template <typename Char>
bool EndsWithXml(std::basic_string_view<Char> name) {
  if (name.size() < 4) return false;
  const std::string_view xml = ".xml";
  for (std::size_t i = 0; i < xml.size(); ++i) {
    // Lowers ASCII capitals by hand, so one template serves char and wchar_t without asking the
    // locale.
    Char unit = name[name.size() - xml.size() + i];
    if (unit >= Char('A') && unit <= Char('Z')) unit += Char('a' - 'A');
    if (unit != Char(xml[i])) return false;
  }
  return true;
}

template <typename Char>
std::string CheckTemporary(std::basic_string_view<Char> path, PathStyle style) {
  constexpr unsigned long kProcess = 4294967295UL;
  constexpr unsigned kAttempt = 7;
  const std::basic_string<Char> temporary = TemporaryPathBeside(path, style, kProcess, kAttempt);
  const std::basic_string_view<Char> beside(temporary);
  const std::string problem = std::string(style == PathStyle::kPosix ? "Linux" : "Windows") +
                              " temporary path " + Shown(beside) + " beside " + Shown(path) + ": ";
  // The temporary file must share the target's folder, so both names are split by the same style's
  // separators.
  if (FolderOf(beside, style) != FolderOf(path, style)) return problem + "in another folder";
  const std::basic_string_view<Char> name = FileNameOf(beside, style);
  // With these constants the suffix is ".zelvor-4294967295-7.tmp", 24 units long, so the name
  // beside "a.xml" is ".a.xml.zelvor-4294967295-7.tmp".
  const std::basic_string<Char> suffix =
      Widened<Char>(".zelvor-" + std::to_string(kProcess) + "-" + std::to_string(kAttempt) + ".tmp");
  // The length test demands room for the leading dot and the suffix without overlap; the
  // subtraction that isolates the kept part would wrap round without it.
  if (name.size() < 1 + suffix.size() || name[0] != Char('.') || !name.ends_with(suffix)) {
    return problem + "not the name's form";
  }
  if (EndsWithXml(name)) return problem + "ends in .xml";
  if (style == PathStyle::kWindows && name.find(Char(':')) != name.npos) {
    return problem + "a colon in the name";
  }
  // The target's name, kept whole or cut, its colons made "_".
  const std::basic_string_view<Char> kept = name.substr(1, name.size() - 1 - suffix.size());
  std::basic_string<Char> target_name(FileNameOf(path, style));
  // Colons are replaced for both styles, so a Linux name "a:b" must also appear as "a_b".
  std::replace(target_name.begin(), target_name.end(), Char(':'), Char('_'));
  if (kept.size() > kKeptNameLength || !std::basic_string_view<Char>(target_name).starts_with(kept)) {
    return problem + "not the target's name";
  }
  // A prefix of the target passes the test before this one even when it is too short, so a name
  // within the limit is required in full here.
  if (target_name.size() <= kKeptNameLength && kept.size() != target_name.size()) {
    return problem + "a short name cut";
  }
  // Only a cut can be blamed for a broken character, so a target name that was already malformed
  // is exempt.
  if (IsWellFormed(std::basic_string_view<Char>(target_name)) && !IsWellFormed(kept)) {
    return problem + "a name cut inside a character";
  }
  return "";
}

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// |name| without its trailing dots and blanks, which the system drops.
std::u16string_view WithoutTrailingDotsAndBlanks(std::u16string_view name) {
  while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.remove_suffix(1);
  return name;
}

// A model of how the system normalises a drive path ("C:\a") or a share path
// ("\\server\share\a"): both separators as "\", empty names and "." taken
// away, ".." taking away the name before it but never the root, trailing
// dots and blanks dropped from every name; one final separator kept.
// Nothing for any other form, and for a share whose server or share name
// the system would change. Device names (which the system makes "\\.\NUL"
// before a path gets here) are not modelled.
std::optional<std::u16string> NormalisedBySystem(std::u16string_view full) {
  std::u16string root;
  std::u16string_view rest;
  // Setting bit 0x20 folds a capital drive letter to a small one for the range test; the root
  // keeps the letter as it was written.
  if (full.size() >= 3 && ((full[0] | 0x20) >= u'a' && (full[0] | 0x20) <= u'z') &&
      full[1] == u':' && IsSeparator(full[2])) {
    root = std::u16string(full.substr(0, 2)) + u'\\';
    rest = full.substr(3);
  } else if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
    std::u16string_view names = full.substr(2);
    std::u16string_view parts[2];
    // Takes the server name, then the share name. When either is missing, as in "\\server", its
    // part is empty and the model gives no answer.
    for (auto& part : parts) {
      const std::size_t end = std::min(names.find_first_of(u"\\/"), names.size());
      part = names.substr(0, end);
      if (part.empty() || part == u"." || part == u".." ||
          WithoutTrailingDotsAndBlanks(part) != part) {
        return std::nullopt;
      }
      names.remove_prefix(std::min(end + 1, names.size()));
    }
    root = u"\\\\" + std::u16string(parts[0]) + u'\\' + std::u16string(parts[1]);
    rest = names;
    // Equal lengths mean that nothing follows the share name, so no separator is added.
    // "//server/share" also ends here but returns with backslashes, and so differs from its input.
    if (full.size() == root.size()) return root;
    root += u'\\';
  } else {
    return std::nullopt;
  }
  std::vector<std::u16string_view> names;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find_first_of(u"\\/"), rest.size());
    const std::u16string_view name = WithoutTrailingDotsAndBlanks(rest.substr(0, end));
    // The test uses the untrimmed name, because trimming turns ".." into nothing. "." and "..."
    // are trimmed to nothing as well and are dropped, while "a. " becomes "a".
    if (rest.substr(0, end) == u"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty()) {
      names.push_back(name);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  std::u16string normalised = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) normalised += u'\\';
    normalised += names[i];
  }
  // A root with no names left already ends in a separator, so "C:\..\" gives "C:\" and not a
  // doubled one.
  if (!names.empty() && IsSeparator(full.back())) normalised += u'\\';
  return normalised;
}

std::string CheckExtendedLengthPath(std::u16string_view full) {
  const std::u16string extended = ExtendedLengthPath(full);
  const std::string problem =
      "the \\\\?\\ form of " + Shown(full) + ", " + Shown(std::u16string_view(extended)) + ": ";
  if (IsVerbatimWindowsPath(full)) return extended == full ? "" : problem + "a verbatim path changed";
  const std::optional<std::u16string> normalised = NormalisedBySystem(full);
  // A path is normal when the model leaves it exactly as it is; a path the model cannot judge
  // counts as not normal.
  const bool normal = normalised && *normalised == full;
  // The conversion has to be exact both ways: each normal path gets the prefix, however short, and
  // no other path does. Windows does not normalise what follows \\?\, so prefixing "C:\a\..\b"
  // would name something else.
  if (extended == full) return normal ? problem + "a normal path not given the form" : "";
  if (!normal) return problem + "the system names the plain path otherwise";
  const bool share = full.starts_with(u"\\\\");
  // A share loses its two leading backslashes: "\\server\share\a" becomes
  // "\\?\UNC\server\share\a", while "C:\a" just gains the prefix.
  const std::u16string expected = share ? u"\\\\?\\UNC\\" + std::u16string(full.substr(2))
                                        : u"\\\\?\\" + std::u16string(full);
  if (extended != expected) return problem + "not the form of that path";
  const std::wstring wide(extended.begin(), extended.end());
  return CheckTemporary(std::wstring_view(wide), PathStyle::kWindows);
}

}  // namespace

bool MakeDriveCFolder(const std::string& folder) {
  std::error_code error;
  for (const char* below : {"OPZ/spr", "OPZ/xml", "Reports"}) {
    fs::create_directories(fs::path(folder) / below, error);
    if (error) return false;
  }
  // Leaves an empty file, cutting an existing one to nothing. Folders that already exist are no
  // error, so the call can be repeated on the same folder.
  std::FILE* file = std::fopen((folder + "/OPZ/spr/SETTINGS.XML").c_str(), "wb");
  return file && std::fclose(file) == 0;
}

void RemoveDriveCFolder(const std::string& folder) {
  std::error_code error;
  // The error is dropped, so a failed removal goes unreported; a folder that is not there is no
  // failure.
  fs::remove_all(folder, error);
}

std::string CheckPaths(std::string_view bytes, const std::string& drive_c) {
  const char* set = ::getenv("ZELVOR_DRIVE_C");
  // The variable is written only when it differs, and it stays set after the call. Changing the
  // environment can race with other threads that read it.
  if (!set || drive_c != set) ::setenv("ZELVOR_DRIVE_C", drive_c.c_str(), 1);

  std::u16string units;
  // Each pair of bytes makes one unit, low byte first: 41 00 gives U+0041. An odd last byte has no
  // partner and is left out of the units, though the byte checks still see it.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  std::string problem = CheckWtf8(units, bytes);
  // A path arrives as a C string: it ends at its first zero.
  const std::string_view path = bytes.substr(0, bytes.find('\0'));
  // The byte path and the wide path end separately: the bytes 41 00 42 00 give the path "A" and
  // the wide path "AB". Without a zero, find returns npos and the whole text is kept.
  const std::u16string_view wide_path = std::u16string_view(units).substr(0, units.find(u'\0'));
  const std::wstring wide(wide_path.begin(), wide_path.end());
  // Arbitrary bytes seldom begin with "C:\", so the prefixed copy makes sure that the drive C
  // rules are tried on every input.
  for (const std::string& on_drive_c : {std::string(path), "C:\\" + std::string(path)}) {
    if (problem.empty()) problem = CheckDriveC(on_drive_c, drive_c);
  }
  for (const PathStyle style : {PathStyle::kPosix, PathStyle::kWindows}) {
    if (problem.empty()) problem = CheckTemporary(path, style);
    if (problem.empty()) problem = CheckTemporary(std::wstring_view(wide), style);
  }
  // The bare text mostly tests that other forms are left alone; the two prefixed ones reach the
  // drive and share branches of the model.
  for (const std::u16string& full :
       {std::u16string(wide_path), u"C:\\" + std::u16string(wide_path),
        u"\\\\server\\share\\" + std::u16string(wide_path)}) {
    if (problem.empty()) problem = CheckExtendedLengthPath(full);
  }
  return problem;
}

}  // namespace zelvor
