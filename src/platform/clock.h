// The local clock.
#ifndef ZELVOR_PLATFORM_CLOCK_H_
#define ZELVOR_PLATFORM_CLOCK_H_

namespace zelvor {

struct LocalTime {
  int year = 0;    // four digits
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59
};

// The current local date and time.
LocalTime ReadLocalClock();

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_CLOCK_H_
