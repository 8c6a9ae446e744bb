// The date and time as the generator prints them: day, month, four-digit year,
// hour and minute of the local clock.
#pragma once

namespace vexal {

struct ClockReading {
  int day = 1;
  int month = 1;
  int year = 1970;
  int hour = 0;
  int minute = 0;
};

/// Reads the system's local date and time.
ClockReading ReadSystemClock();

}  // namespace vexal
