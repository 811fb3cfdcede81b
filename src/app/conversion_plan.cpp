#include "app/conversion_plan.h"

#include "platform/files.h"

namespace zelvor {
namespace {

bool IsXmlSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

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

// True when argument 2 names a file that is no declaration's place: a
// regular file, not empty, that begins like no XML file, or whose bytes
// cannot be read to tell (taken for a report, which is then never replaced).
bool NamesAReport(const std::string& path) {
  std::string start;
  switch (ReadStartOfRegularFile(path, kLookedAtBytes, &start)) {
    case FileStart::kRead:
      return !start.empty() && HoldsNoXml(start);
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
  return true;
}

ConversionPlan PlanConversions(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) return {{arguments[1]}, std::nullopt};
  if (!NamesAReport(arguments[2]) || NamesOwnDescriptor(arguments[2]) ||
      NameTheSameFile(arguments[1], arguments[2])) {
    return {{arguments[1]}, arguments[2]};
  }
  return {{arguments.begin() + 1, arguments.end()}, std::nullopt};
}

}  // namespace zelvor
