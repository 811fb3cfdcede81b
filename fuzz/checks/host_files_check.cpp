/*
 * Puts the bytes in a scratch file, loads it with LoadTextFile and compares the lines with those
 * SplitLines makes of the expected text. Unless the encoding marker is present, that text comes
 * from HostTextFromBytes itself, so ExpectedText tests the conversion by rules that hold without
 * knowing the right answer. The loaded list then serves the tag and office-name lookups, which are
 * compared with counterparts working on plain lines. They run only when the lines agree, since
 * both sides must search the same text.
 */
#include "checks/host_files_check.h"

#include <vector>

#include "checks/host_text_model.h"
#include "checks/scratch_file.h"
#include "host/host_data.h"
#include "host/tag_value.h"
#include "host/text_file.h"
#include "text/cp1251.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

constexpr std::string_view kMarker = "encoding=\"windows-1251\"";
constexpr std::size_t kTagsTakenFromTheFile = 8;

const std::string_view kSettingKeys[] = {"C_STI", "TIN",  "NAME", "ADRESS", "C_STI_TIN",
                                         "DINN",  "DFIO", "BINN", "BFIO"};
const std::string_view kOddTags[] = {"", " ", "\t\r\n", "TIN ", " TIN", "<", ">", "/", "</",
                                     "NAME_STI", "SPR_STI", "a", "TIN><TIN", "C_STI>",
                                     "\xC0\xC1", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"};

Lines LinesOf(const WorkList& work_list) {
  Lines lines;
  for (std::size_t i = 0; i < work_list.Count(); ++i) lines.emplace_back(work_list.At(i));
  return lines;
}

// Well-formed UTF-8 as Unicode defines it: no overlong form, no surrogate,
// nothing beyond U+10FFFF, no sequence cut short.
bool IsWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // The range for the second byte only; later bytes take 80 to BF. Narrowing it after E0 and F0
    // shuts out overlong forms, after ED surrogates, and after F4 code points beyond U+10FFFF. ED
    // A0 80 fails because A0 is above 9F.
    unsigned low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Reached by a continuation byte in lead position, by C0 and C1, which could start only
      // overlong forms, and by F5 and above.
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned byte = static_cast<unsigned char>(text[i + k]);
      if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The bytes below 0x80 other than '?': UTF-8 decoding and the conversion to
// Windows-1251 keep them all, in order, and add none.
std::string AsciiSkeleton(std::string_view text) {
  std::string skeleton;
  for (char c : text) {
    // The '?' is left out on both sides, so one gained or lost in the conversion goes unnoticed by
    // this comparison.
    if (static_cast<unsigned char>(c) < 0x80 && c != '?') skeleton += c;
  }
  return skeleton;
}

// The text a host file's bytes stand for, in Windows-1251, checked on the
// way; |problem| is set when the decoding broke a rule.
std::string ExpectedText(std::string_view bytes, std::string* problem) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (text.find(kMarker) != std::string_view::npos) return std::string(text);
  const std::u16string decoded = Utf16FromUtf8(text);
  // Gets the whole of |bytes|, not just the part before the first NUL, so the size comparison
  // below also tests that the conversion stops there.
  const std::string converted = HostTextFromBytes(bytes);
  // A UTF-16 code unit takes at least one byte of UTF-8: a three-byte sequence gives one unit, a
  // four-byte one gives two.
  if (decoded.size() > text.size()) *problem = "UTF-8 decoding grew the text";
  if (converted.size() != decoded.size()) *problem = "not one byte per UTF-16 code unit";
  if (AsciiSkeleton(converted) != AsciiSkeleton(text)) {
    *problem = "UTF-8 decoding changed, lost or added a byte below 0x80";
  }
  if (IsWellFormedUtf8(text) && Utf8FromUtf16(decoded) != text) {
    *problem = "well-formed UTF-8 did not decode to its own characters";
  }
  return converted;
}

// Tags worth looking up in this file: the names of the first start tags on
// its lines.
std::vector<std::string> TagsInFile(const Lines& lines) {
  std::vector<std::string> tags;
  for (const std::string& line : lines) {
    const std::size_t open = line.find('<');
    // When there is no '<', open is npos and this search finds nothing as well. A line
    // "<TIN>5</TIN>" gives TIN, and one that starts with "</NAME>" gives /NAME.
    const std::size_t close = line.find('>', open);
    if (open == std::string::npos || close == std::string::npos) continue;
    tags.push_back(line.substr(open + 1, close - open - 1));
    if (tags.size() == kTagsTakenFromTheFile) break;
  }
  return tags;
}

std::string CheckTagValues(const WorkList& work_list, const Lines& lines) {
  std::vector<std::string> tags(std::begin(kSettingKeys), std::end(kSettingKeys));
  tags.insert(tags.end(), std::begin(kOddTags), std::end(kOddTags));
  for (const std::string& tag : TagsInFile(lines)) tags.push_back(tag);
  const WorkList empty;
  for (const std::string& tag : tags) {
    const std::string value = GetTagValue(&work_list, tag);
    if (value != TagValueIn(lines, tag)) return "GetTagValue of <" + tag + "> gave \"" + value + "\"";
    if (!GetTagValue(nullptr, tag).empty() || !GetTagValue(&empty, tag).empty()) {
      return "GetTagValue found <" + tag + "> in no lines";
    }
  }
  return "";
}

std::string CheckOfficeLookup(const WorkList& work_list, const Lines& lines) {
  for (const std::string& c_sti : {TagValueIn(lines, "C_STI"), std::string(), std::string("2650")}) {
    WorkList searched;  // a fresh list of the same lines for each search
    for (std::size_t i = 0; i < work_list.Count(); ++i) searched.Append(work_list.At(i));
    // Both sides start from the same value, so a failed search that writes to the name is caught
    // unless the model does the same.
    std::string name = "untouched", expected_name = "untouched";
    const TaxOfficeLookup lookup = FindTaxOfficeName(searched, c_sti, &name);
    const OfficeLookup expected = OfficeNameIn(lines, c_sti, &expected_name);
    const bool found = expected == OfficeLookup::kFound;
    // The two enums are separate types, so their outcomes are paired by hand; a new outcome needs
    // its own pair here or it counts as a mismatch.
    const bool same_outcome =
        (lookup == TaxOfficeLookup::kFound && found) ||
        (lookup == TaxOfficeLookup::kOfficeCodeNotFound &&
         expected == OfficeLookup::kOfficeCodeNotFound) ||
        (lookup == TaxOfficeLookup::kNameNotFound && expected == OfficeLookup::kNameNotFound);
    if (!same_outcome) return "FindTaxOfficeName of \"" + c_sti + "\" gave another outcome";
    if (name != expected_name) return "FindTaxOfficeName of \"" + c_sti + "\" gave \"" + name + "\"";
    // A successful search has to empty the list, a failed one to leave its lines as they were.
    if (found ? searched.Count() != 0 : LinesOf(searched) != lines) {
      return "FindTaxOfficeName of \"" + c_sti + "\" left the list wrong";
    }
  }
  return "";
}

}  // namespace

std::string CheckHostFiles(std::string_view bytes, const std::string& scratch_path) {
  if (!WriteScratch(scratch_path, bytes)) return "cannot write the scratch file " + scratch_path;
  WorkList work_list;
  // Has to be gone after loading: it is not added to the expected lines, so a LoadTextFile that
  // appended to the list would fail the comparison.
  work_list.Append("a line from before");
  if (!LoadTextFile(scratch_path, work_list)) return "LoadTextFile refused a readable file";

  std::string problem;
  const Lines lines = SplitLines(ExpectedText(bytes, &problem));
  if (!problem.empty()) return problem;
  if (LinesOf(work_list) != lines) {
    return "LoadTextFile gave " + std::to_string(work_list.Count()) + " lines, expected " +
           std::to_string(lines.size());
  }
  if (problem = CheckTagValues(work_list, lines); !problem.empty()) return problem;
  return CheckOfficeLookup(work_list, lines);
}

}  // namespace zelvor
