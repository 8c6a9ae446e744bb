/*
 * Each pass keeps the best value strictly beyond limit, which then becomes the next limit, so
 * equal points are never listed twice.
 */
#include "tests/generator/repeated_passes.h"

#include <limits>

namespace vexal::testing {

std::vector<std::size_t> RepeatedPassesOrder(std::span<const std::int32_t> points,
                                             ListBulletin list, int userstoshow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const bool top = list == ListBulletin::kApex;
  // Start values are exclusive too: neither kMax nor kMin is ever listed, and kMin + 1 is left out
  // of the bottom list only.
  std::int32_t limit = top ? kMax : kMin + 1;
  std::vector<std::size_t> order;
  for (int usercounter = 0; usercounter < userstoshow; ++usercounter) {
    std::int32_t best = top ? kMin : kMax;
    bool chosen = false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::int32_t p = points[i];
      if (top ? (p < limit && p > best) : (p > limit && p < best)) {
        best = p;
        at = i;
        chosen = true;
      }
    }
    if (!chosen) break;
    order.push_back(at);
    limit = best;
  }
  return order;
}

}  // namespace vexal::testing
