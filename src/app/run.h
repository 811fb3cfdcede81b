// One run of Zelvor: one report converted into one declaration.
#ifndef ZELVOR_APP_RUN_H_
#define ZELVOR_APP_RUN_H_

#include <string>
#include <vector>

namespace zelvor {

// Runs the conversion for |arguments| (argument 0 the program, 1 the report,
// 2 the optional declaration path; further ones ignored) and returns the exit
// status: 0, or 1 when the declaration could not be saved, the report could
// not be written back (each with its message), or the conversion could not
// get its memory ("Not enough memory!": no declaration is written and the
// report is not written back). A report that cannot be opened or is damaged
// ends the process inside with status 0.
int Run(const std::vector<std::string>& arguments);

}  // namespace zelvor

#endif  // ZELVOR_APP_RUN_H_
