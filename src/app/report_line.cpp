/*
 * Names a report below its message when the plan lists at least two, the same one twice included.
 */
#include "app/report_line.h"

#include "text/shown_name.h"

namespace zelvor {

std::string ReportLine(const ConversionPlan& plan, std::string_view report) {
  if (plan.reports.size() < 2) return {};
  return "\r\n" + ShownName(report);
}

}  // namespace zelvor
