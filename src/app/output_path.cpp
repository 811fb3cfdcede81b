#include "app/output_path.h"

#include <cstdio>

namespace zelvor {

std::string TimeStamp(const LocalTime& time) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d_%02d_%02d_%02d%02d%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  return stamp;
}

std::string OutputPath(const std::vector<std::string>& arguments, const LocalTime& now) {
  if (arguments.size() > 2) return arguments[2];
  return kImportFolder + TimeStamp(now) + ".xml";
}

}  // namespace zelvor
