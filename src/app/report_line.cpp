#include "app/report_line.h"

namespace zelvor {
namespace {

// True for an ASCII control character: a line end, a tab, DEL and the like.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string ReportLine(const ConversionPlan& plan, std::string_view report) {
  if (plan.reports.size() < 2) return {};
  std::string line = "\r\n";
  for (const char c : report) line += IsControl(c) ? '?' : c;
  return line;
}

}  // namespace zelvor
