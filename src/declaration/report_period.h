// The report's quarter and year, and the fill date of the declaration.
#ifndef ZELVOR_DECLARATION_REPORT_PERIOD_H_
#define ZELVOR_DECLARATION_REPORT_PERIOD_H_

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace zelvor {

class TDbf_File;

struct ReportPeriod {
  int32_t quarter = 0;
  int32_t year = 0;
};

// Moves |table| to record 0 and reads its "PERIOD" and "RIK" fields, each
// into a number set to 0.0 first and truncated toward zero. A column that is
// missing or not numeric gives 0; so does a table without records.
ReportPeriod ReadReportPeriod(TDbf_File& table);

// |time| as "ddmmyyyy", e.g. "05032013".
std::string DateText(const LocalTime& time);

// The current local date as "ddmmyyyy", read from the clock at each call.
std::string FillDate();

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_REPORT_PERIOD_H_
