// Where the declaration goes.
#ifndef ZELVOR_APP_OUTPUT_PATH_H_
#define ZELVOR_APP_OUTPUT_PATH_H_

#include <optional>
#include <string>

#include "platform/clock.h"

namespace zelvor {

// OPZ's import folder, the default home of a declaration.
inline constexpr char kImportFolder[] = "C:\\opz\\xml\\";

// |time| as "yyyy_mm_dd_hhnnss", always 17 characters: 2012_03_05_093005.
std::string TimeStamp(const LocalTime& time);

// The default name of a declaration saved at |time|: its TimeStamp and ".xml".
std::string DefaultFileName(const LocalTime& time);

// |declaration_path| when there is one, unchanged; else the import folder
// and the DefaultFileName of |now|.
std::string OutputPath(const std::optional<std::string>& declaration_path, const LocalTime& now);

// The second after |time|, carried into the minute, hour, day, month and
// year (29 February in leap years): the next default name to try when the
// name of |time| is taken.
LocalTime NextSecond(LocalTime time);

}  // namespace zelvor

#endif  // ZELVOR_APP_OUTPUT_PATH_H_
