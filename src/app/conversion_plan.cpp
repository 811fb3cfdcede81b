#include "app/conversion_plan.h"

#include <utility>

#include "dbf/dbf_header.h"
#include "platform/files.h"
#include "platform/link_target.h"

namespace zelvor {
namespace {

bool IsXmlSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The code unit width and the byte of a UTF-16 unit that carries an ASCII
// character, after the byte-order mark that |start| begins with (removed).
struct Encoding {
  std::size_t width;
  std::size_t ascii_byte;
};
Encoding TakeByteOrderMark(std::string_view* start) {
  if (start->starts_with("\xEF\xBB\xBF")) {
    start->remove_prefix(3);
  } else if (start->starts_with("\xFF\xFE")) {
    start->remove_prefix(2);
    return {2, 0};
  } else if (start->starts_with("\xFE\xFF")) {
    start->remove_prefix(2);
    return {2, 1};
  }
  return {1, 0};
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// |path| as Windows takes it to a file: the dots and blanks that end its
// last name dropped, and a last name "." with its separator ("b.dbf.",
// "b.dbf " and "b.dbf\." all name b.dbf).
std::string_view NameAsWindowsTakesIt(std::string_view path) {
  for (;;) {
    const std::size_t kept = path.find_last_not_of(". ");
    const std::size_t dropped = path.size() - (kept == path.npos ? 0 : kept + 1);
    const bool current_folder = dropped == 1 && path.back() == '.';
    path.remove_suffix(dropped);
    if (!current_folder || path.empty() || !IsSeparator(path.back())) return path;
    path.remove_suffix(1);
  }
}

// True when argument 2 names a file that is no declaration's place: a
// regular file that StartsAReport, or whose bytes cannot be read to tell
// (taken for a report, which is then never replaced).
bool NamesAReport(const std::string& path) {
  std::string start;
  int64_t length = 0;
  switch (ReadStartOfRegularFile(path, kLookedAtBytes, &start, &length)) {
    case FileStart::kRead:
      return StartsAReport(start, length);
    case FileStart::kUnreadable:
      return true;
    case FileStart::kNone:
      return false;
  }
  return false;
}

}  // namespace

bool HoldsNoXml(std::string_view start) {
  const Encoding encoding = TakeByteOrderMark(&start);
  for (std::size_t i = 0; i + encoding.width <= start.size(); i += encoding.width) {
    for (std::size_t other = 0; other < encoding.width; ++other) {
      if (other != encoding.ascii_byte && start[i + other] != '\0') return true;
    }
    const char byte = start[i + encoding.ascii_byte];
    if (!IsXmlSpace(byte)) return byte != '<';
  }
  return false;  // white space only: XML may follow it
}

bool StartsAReport(std::string_view start, int64_t file_length) {
  if (start.empty()) return false;
  DbfLayout layout;
  return DecodeDbfLayoutOfFile(start, file_length, &layout) || HoldsNoXml(start);
}

bool IsNamedAsReport(std::string_view path) {
  path = NameAsWindowsTakesIt(path);
  constexpr std::string_view kEnding = ".dbf";
  if (path.size() < kEnding.size()) return false;
  const std::string_view ending = path.substr(path.size() - kEnding.size());
  for (std::size_t i = 0; i < kEnding.size(); ++i) {
    if (LowerAscii(ending[i]) != kEnding[i]) return false;
  }
  return true;
}

ConversionPlan PlanConversions(const std::vector<std::string>& arguments) {
  std::vector<std::string> every(arguments.begin() + 1, arguments.end());
  if (every.size() != 2) return {std::move(every), std::nullopt};
  const std::string& second = arguments[2];
  const bool report = IsNamedAsReport(second) || NamesAReport(second) ||
                      IsNamedAsReport(FileNameWhereLinksLead(second));
  if (!report || NamesOwnDescriptor(second) || NameTheSameFile(arguments[1], second)) {
    return {{arguments[1]}, second};
  }
  return {std::move(every), std::nullopt};
}

}  // namespace zelvor
