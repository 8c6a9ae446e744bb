// Wall-clock limits of the tests. Every fixed limit a test waits for goes
// through Scaled, so that a slow or crowded machine (a CI runner, several
// suites at once, a sanitizer build) can stretch them all with one factor:
// the environment variable VEXAL_TEST_TIME_SCALE, a positive number (1 when
// unset or not a positive number).
#pragma once

#include <chrono>

namespace vexal::testing {

/// The factor in VEXAL_TEST_TIME_SCALE, or 1.
double TimeScale();

/// `limit` stretched by TimeScale().
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit);

/// How long a waiting loop sleeps between two looks at what it waits for.
inline constexpr std::chrono::milliseconds kPollInterval{2};

}  // namespace vexal::testing
