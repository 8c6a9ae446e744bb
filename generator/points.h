// Activity points: a whole number from six figures of a user record and the
// six weights of the configuration. The sum is formed in double precision in a
// fixed order of terms, each weight widened exactly from its single-precision
// value, and truncated toward zero.
#pragma once

#include <cstdint>
#include <limits>

#include "common/confrec.h"
#include "generator/userrec.h"

namespace vexal {

/// The points of a sum that is not a number or lies outside the 32-bit range.
inline constexpr std::int32_t kInvalidPoints = std::numeric_limits<std::int32_t>::min();

struct Weights {
  double msg = 0.0;
  double fileup = 0.0;
  double kbup = 0.0;
  double call = 0.0;
  double filedown = 0.0;
  double kbdown = 0.0;
};

Weights WeightsOf(const Confrec& config);

/// Whole kilobytes of 1024 bytes, rounded down.
constexpr std::uint32_t WholeKilobytes(std::uint32_t bytes) { return bytes >> 10; }

struct Points {
  std::int32_t points = 0;
  std::uint32_t kbup = 0;
  std::uint32_t kbdown = 0;
};

/// Truncates `sum` toward zero into the signed 32-bit range, or kInvalidPoints.
std::int32_t TruncatePoints(double sum);

/// The points of one record; no side effects.
Points PointsOf(const Userrec& user, const Weights& weights);

}  // namespace vexal
