#include "generator/points.h"

#include <cmath>

namespace vexal {

Weights WeightsOf(const Confrec& c) {
  return {c.msgpoints,  c.fileuppoints,   c.kbuppoints,
          c.callpoints, c.filedownpoints, c.kbdownpoints};
}

std::int32_t TruncatePoints(double sum) {
  double whole = std::trunc(sum);
  // The range is tested before converting: converting NaN or an out-of-range
  // value to an integer is undefined.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return kInvalidPoints;
  return static_cast<std::int32_t>(whole);
}

Points PointsOf(const Userrec& u, const Weights& w) {
  Points p;
  p.kbup = WholeKilobytes(u.bytesup);
  p.kbdown = WholeKilobytes(u.bytesdown);
  // Every product is exact in double precision; only the additions round, so
  // the order of the terms fixes the result.
  double sum = static_cast<double>(u.msgsleft) * w.msg;
  sum = sum + static_cast<double>(u.filesup) * w.fileup;
  sum = sum + static_cast<double>(p.kbup) * w.kbup;
  sum = sum + static_cast<double>(u.calls) * w.call;
  sum = sum + static_cast<double>(u.filesdown) * w.filedown;
  sum = sum + static_cast<double>(p.kbdown) * w.kbdown;
  p.points = TruncatePoints(sum);
  return p;
}

}  // namespace vexal
