/*
 * Reads a factor from the environment on each call and multiplies time limits by it.
 */
#include "tests/support/time_scale.h"

#include <cstdlib>

namespace vexal::testing {

double TimeScale() {
  const char* text = std::getenv("VEXAL_TEST_TIME_SCALE");
  if (text == nullptr) return 1.0;
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  // The whole text must be a number: "2x" gives 1, as do "0" and "-3".
  return end != text && *end == '\0' && scale > 0 ? scale : 1.0;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds limit) {
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
      static_cast<double>(limit.count()) * TimeScale()));
}

}  // namespace vexal::testing
