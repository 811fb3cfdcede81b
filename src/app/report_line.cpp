#include "app/report_line.h"

namespace zelvor {

std::string ReportLine(const ConversionPlan& plan, std::string_view report) {
  if (plan.reports.size() < 2) return {};
  return "\r\n" + std::string(report);
}

}  // namespace zelvor
