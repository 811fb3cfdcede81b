#include "host/text_file.h"

#include "platform/files.h"
#include "text/cp1251.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

constexpr std::string_view kWindows1251Marker = "encoding=\"windows-1251\"";

}  // namespace

// The list holds Windows-1251 lines, not UTF-16 ones. That loses nothing a
// UTF-16 list would keep for the lookups that follow: each UTF-16 character
// becomes one byte (a character the code page lacks becomes '?', which the
// lookups would have turned it into anyway), and CR, LF, NUL and every code
// up to U+0020 stay the same value. So splitting, trimming and searching the
// bytes give the same lines, values and positions as doing it on UTF-16.
std::string HostTextFromBytes(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (text.find(kWindows1251Marker) != std::string_view::npos) return std::string(text);
  return Cp1251FromUtf16(Utf16FromUtf8(text));
}

bool LoadTextFile(std::string_view path, WorkList& work_list) {
  if (!IsExistingFile(path)) return false;
  std::string bytes;
  if (!ReadFileUnshared(path, &bytes)) return false;
  work_list.ReplaceWithLinesOf(HostTextFromBytes(bytes));
  return true;
}

}  // namespace zelvor
