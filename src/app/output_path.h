// Where the declaration goes.
#ifndef ZELVOR_APP_OUTPUT_PATH_H_
#define ZELVOR_APP_OUTPUT_PATH_H_

#include <string>
#include <vector>

#include "platform/clock.h"

namespace zelvor {

// OPZ's import folder, the default home of a declaration.
inline constexpr char kImportFolder[] = "C:\\opz\\xml\\";

// |time| as "yyyy_mm_dd_hhnnss", always 17 characters: 2012_03_05_093005.
std::string TimeStamp(const LocalTime& time);

// Argument 2 when the command line has one, unchanged; else the import
// folder, the TimeStamp of |now| and ".xml".
std::string OutputPath(const std::vector<std::string>& arguments, const LocalTime& now);

}  // namespace zelvor

#endif  // ZELVOR_APP_OUTPUT_PATH_H_
