/*
 * Fills LocalTime from a single GetLocalTime call, so its fields belong to one moment.
 */
#include "platform/clock.h"

#include <windows.h>

namespace zelvor {

LocalTime ReadLocalClock() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace zelvor
