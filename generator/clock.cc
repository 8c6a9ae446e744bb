/*
 * Converts the system time to local time, shifting the zero-based month by 1 and the year by 1900;
 * a failed conversion returns the default reading, 1 January 1970, 00:00.
 */
#include "generator/clock.h"

#include <ctime>

namespace vexal {

ClockReading ReadSystemClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ClockReading reading;
  if (localtime_r(&now, &local) == nullptr) return reading;
  reading.day = local.tm_mday;
  reading.month = local.tm_mon + 1;
  reading.year = local.tm_year + 1900;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  return reading;
}

}  // namespace vexal
