#include "declaration/report_period.h"

#include <cstdio>

#include "dbf/dbf_file.h"
#include "text/number_text.h"

namespace zelvor {
namespace {

constexpr uint32_t kPeriodTextCapacity = 50;

// Reads |column| of the current record as a number that starts at 0.0, so a
// missing column never leaves the previous reading behind.
int32_t ReadWholeNumber(const TDbf_File& table, const char* column) {
  double number = 0.0;
  std::string text;
  table.ReadFieldByName(column, &number, &text, kPeriodTextCapacity);
  return TruncateToInt32(number);
}

}  // namespace

ReportPeriod ReadReportPeriod(TDbf_File& table) {
  table.GoToRecord(0);
  ReportPeriod period;
  period.quarter = ReadWholeNumber(table, "PERIOD");
  period.year = ReadWholeNumber(table, "RIK");
  return period;
}

std::string DateText(const LocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%04d", time.day, time.month, time.year);
  return text;
}

std::string FillDate() { return DateText(ReadLocalClock()); }

}  // namespace zelvor
