// One run of Zelvor: each report of the command line converted into its
// declaration.
#ifndef ZELVOR_APP_RUN_H_
#define ZELVOR_APP_RUN_H_

#include <string>
#include <vector>

namespace zelvor {

// Runs Zelvor for |arguments| (argument 0 the program; then a report and
// the declaration's path, or several reports: PlanConversions) and returns
// the exit status: 0 when every report was converted, its declaration saved
// and the report written back, and for the usage, "--help" and "--version";
// 1 when anything failed, each failure with its message, an unknown option
// (RequestOf) and an answer that could not be written included. No write
// ever ends the run by a signal (a pipe whose reader has gone). The host
// data are read once, before any report; when they cannot be, their message
// ends the run. A report that fails (cannot be opened, damaged, no memory,
// the save or the write-back fails) does not stop the next one; with several
// reports its message names it (ReportLine).
int Run(const std::vector<std::string>& arguments);

}  // namespace zelvor

#endif  // ZELVOR_APP_RUN_H_
