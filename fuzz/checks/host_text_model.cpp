/*
 * Works out, from plain byte strings, the answers that the host text code is compared with. A text
 * is first split into lines, which both lookups then take; each trims a line before reading a
 * value from it. The office lookup finds its line by code, then hands one nearby line back to the
 * tag lookup. Nothing is kept between calls.
 */
#include "checks/host_text_model.h"

namespace zelvor {
namespace {

// The cast matters where char is signed: bytes from 0x80 up, Windows-1251 Cyrillic among them,
// would be negative and be trimmed as blanks.
bool IsRemovable(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool Holds(std::string_view text, std::string_view pattern) {
  return !text.empty() && !pattern.empty() && text.find(pattern) != std::string_view::npos;
}

}  // namespace

Lines SplitLines(std::string_view text) {
  Lines lines;
  std::size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    std::string line;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\0') {
      line += text[i++];
    }
    lines.push_back(line);
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

std::string TrimmedLine(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsRemovable(text[begin])) ++begin;
  while (end > begin && IsRemovable(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string TagValueIn(const Lines& lines, std::string_view tag) {
  if (TrimmedLine(tag).empty()) return "";
  const std::string start = std::string("<").append(tag).append(">");
  const std::string end = std::string("</").append(tag).append(">");
  for (const std::string& entry : lines) {
    const std::string line = TrimmedLine(entry);
    const std::size_t f = line.find(start);
    if (line.empty() || f == std::string::npos) continue;
    // Only the first end tag counts: "</a><a>x</a>" is passed over, though a later end tag follows
    // the start tag.
    const std::size_t g = line.find(end);
    if (g == std::string::npos || g <= f) continue;
    // The start tag lies before the end tag's first byte, but may reach past it.
    std::string value = line.substr(0, g);
    value.erase(f, start.size());
    return value;
  }
  return "";
}

OfficeLookup OfficeNameIn(const Lines& lines, std::string_view c_sti, std::string* name) {
  const std::string pattern = std::string("<C_STI>").append(c_sti).append("</C_STI>");
  std::size_t office = 0;
  while (office < lines.size() && !Holds(lines[office], pattern)) ++office;
  if (office == lines.size() || office == 0) return OfficeLookup::kOfficeCodeNotFound;
  for (std::size_t n = office; n < lines.size() && n < office + 4; ++n) {
    if (Holds(lines[n], "<NAME_STI>")) {
      *name = TagValueIn(SplitLines(TrimmedLine(lines[n])), "NAME_STI");
      // Found even when the value is empty, as when the line has no end tag.
      return OfficeLookup::kFound;
    }
  }
  return OfficeLookup::kNameNotFound;
}

}  // namespace zelvor
