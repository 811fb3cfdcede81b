/*
 * Turns a clock time into a default declaration path, which a given path overrides, and steps that
 * time on to reach another name.
 */
#include "app/output_path.h"

#include <cstdio>

namespace zelvor {
namespace {

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Months 1 to 12 become indexes 0 to 11: March gives 14 % 12 = 2, so 31 days.
  return month == 2 && leap ? 29 : kDays[(month + 11) % 12];
}

}  // namespace

std::string TimeStamp(const LocalTime& time) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d_%02d_%02d_%02d%02d%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  return stamp;
}

std::string DefaultFileName(const LocalTime& time) { return TimeStamp(time) + ".xml"; }

std::string OutputPath(const std::optional<std::string>& declaration_path, const LocalTime& now) {
  if (declaration_path) return *declaration_path;
  return kImportFolder + DefaultFileName(now);
}

LocalTime NextSecond(LocalTime time) {
  if (++time.second < 60) return time;
  time.second = 0;
  if (++time.minute < 60) return time;
  time.minute = 0;
  if (++time.hour < 24) return time;
  time.hour = 0;
  // The day is raised before it is compared: a second after 23:59:59 on 28 February is the 29th in
  // 2012, but in 2011 29 exceeds 28 and 1 March follows.
  if (++time.day <= DaysInMonth(time.year, time.month)) return time;
  time.day = 1;
  if (++time.month <= 12) return time;
  time.month = 1;
  ++time.year;
  return time;
}

}  // namespace zelvor
