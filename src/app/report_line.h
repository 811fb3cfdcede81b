// The line that names a report below the messages of its conversion.
//
// A run that converts several reports shows one message for each report that
// fails, and a message alone ("Can't open DBF file!") would not say which
// report it speaks of. So with several reports, each message that ends one
// report's conversion keeps its text and gets one more line below it: the
// report's name as the command line gave it, as ShownName shows it (each
// control character, a line end, a tab, as "?"), so that the name stays on
// its one line, the message's last, and never reads as another report's
// name or as a message of its own. A run of one report shows its messages as they are.
#ifndef ZELVOR_APP_REPORT_LINE_H_
#define ZELVOR_APP_REPORT_LINE_H_

#include <string>
#include <string_view>

#include "app/conversion_plan.h"

namespace zelvor {

// What follows a message's text for |report| under |plan|: CR LF and the
// report's ShownName when the plan converts several reports, else nothing.
std::string ReportLine(const ConversionPlan& plan, std::string_view report);

}  // namespace zelvor

#endif  // ZELVOR_APP_REPORT_LINE_H_
