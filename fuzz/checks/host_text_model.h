// The line rules of the host files, worked out apart from the host code:
// splitting a text into lines, trimming, the tag lookup and the tax-office
// lookup, over a plain vector of Windows-1251 lines.
#ifndef ZELVOR_CHECKS_HOST_TEXT_MODEL_H_
#define ZELVOR_CHECKS_HOST_TEXT_MODEL_H_

#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

using Lines = std::vector<std::string>;

// The lines of |text| up to its first zero byte: CR LF, a lone CR and a lone
// LF each end a line; a break at the very end adds no empty line.
Lines SplitLines(std::string_view text);

// |text| without the bytes 0x20 and lower at either end.
std::string TrimmedLine(std::string_view text);

// The value of the element |tag| by the line rules: on the first trimmed line
// that holds "<tag>" and, after it, the first "</tag>", the bytes before the
// end tag with the start tag taken out.
std::string TagValueIn(const Lines& lines, std::string_view tag);

enum class OfficeLookup { kFound, kOfficeCodeNotFound, kNameNotFound };

// The tax office |c_sti| in the directory |lines|: the first line holding
// "<C_STI>c_sti</C_STI>" (never the first line), then the first of it and
// the three lines after it that holds "<NAME_STI>"; the name is the NAME_STI
// value of that line, trimmed.
OfficeLookup OfficeNameIn(const Lines& lines, std::string_view c_sti, std::string* name);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_HOST_TEXT_MODEL_H_
