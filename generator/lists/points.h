// Activity points: a whole number from six figures of a user record and the
// six weights of the configuration. The sum is formed in double precision in a
// fixed order of terms, each weight widened exactly from its single-precision
// value, and truncated toward zero.
#pragma once

#include <cstdint>
#include <limits>

#include "common/confrec.h"
#include "generator/board/userrec.h"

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

/// Truncates `sum` toward zero into the signed 32-bit range, or kInvalidPoints.
inline std::int32_t TruncatePoints(double sum) {
  // The truncated sum lies in the range exactly when the sum lies strictly
  // between -2^31 - 1 and 2^31. The test comes before the conversion, which
  // truncates toward zero and is undefined for NaN or out-of-range values.
  if (!(sum > -2147483649.0 && sum < 2147483648.0)) return kInvalidPoints;
  return static_cast<std::int32_t>(sum);
}

/// The points of a user's figures, the same for every list; no side effects.
inline std::int32_t PointsOf(const UserFigures& u, const Weights& w) {
  // The figures of a 239-byte record make every product exact in double
  // precision, so that only the additions round; the 32-bit figures of a
  // 273-byte record may round in a product too. Either way the order of the
  // terms below fixes the result.
  double sum = static_cast<double>(u.msgsleft) * w.msg;
  sum = sum + static_cast<double>(u.filesup) * w.fileup;
  sum = sum + static_cast<double>(u.kbup) * w.kbup;
  sum = sum + static_cast<double>(u.calls) * w.call;
  sum = sum + static_cast<double>(u.filesdown) * w.filedown;
  sum = sum + static_cast<double>(u.kbdown) * w.kbdown;
  return TruncatePoints(sum);
}

}  // namespace vexal
