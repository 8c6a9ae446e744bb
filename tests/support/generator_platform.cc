/*
 * Fills the platform with callbacks that capture `this`, so the object must stay where it is and
 * outlive the run.
 */
#include "tests/support/generator_platform.h"

#include <utility>

namespace vexal::testing {

RecordedPlatform::RecordedPlatform(std::string log_path, ClockReading time) : time_(time) {
  platform.clock = [this] {
    ClockReading reading = time_;
    // The first reading is unshifted: from minute 10 with a step of 5, readings show 10, 15, 20.
    reading.minute += clock_reads++ * minutes_per_read;
    return reading;
  };
  platform.log_path = std::move(log_path);
  platform.console = [this](std::string_view text) { console.append(text); };
  platform.errors = [this](std::string_view text) { errors.append(text); };
}

}  // namespace vexal::testing
