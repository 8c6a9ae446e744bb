#include "generator/board_reading.h"

#include <cstdint>
#include <optional>

#include "generator/board/name_compare.h"
#include "generator/lists/points.h"

namespace vexal {

BoardReading::BoardReading(const Confrec& config)
    : apex(ListBulletin::kApex, config.userstoshow),
      dregs(ListBulletin::kDregs, config.userstoshow) {}

BoardReading ReadBoard(UserScan& scan, const Confrec& config, PeriodRun* periods) {
  const Exclusions exclusions(config);
  const Weights weights = WeightsOf(config);
  BoardReading reading(config);
  while (const std::optional<Userrec> user = scan.Next()) {
    const bool excluded = exclusions.Matches(user->username);
    const std::int32_t points = PointsOf(user->figures, weights);
    reading.apex.Offer(*user, excluded, points);
    reading.dregs.Offer(*user, excluded, points);
    reading.tally.Add(*user, excluded);
    if (periods != nullptr) periods->Offer(*user, excluded);
  }
  return reading;
}

}  // namespace vexal
