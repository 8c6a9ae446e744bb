#include "generator/board_reading.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "generator/name_compare.h"
#include "generator/points.h"

namespace vexal {

BoardReading::BoardReading(const Confrec& config)
    : apex(ListBulletin::kApex, config.userstoshow),
      dregs(ListBulletin::kDregs, config.userstoshow) {}

BoardReading ReadBoard(UserScan& scan, const Confrec& config, std::optional<Snapshot> snapshot) {
  const Exclusions exclusions(config);
  const Weights weights = WeightsOf(config);
  BoardReading reading(config);
  reading.snapshot = std::move(snapshot);
  while (const std::optional<Userrec> user = scan.Next()) {
    const bool excluded = exclusions.Matches(user->username);
    const std::int32_t points = PointsOf(*user, weights);
    reading.apex.Offer(*user, excluded, points);
    reading.dregs.Offer(*user, excluded, points);
    reading.tally.Add(*user, excluded);
    if (reading.snapshot) reading.snapshot->Add(user->username, FiguresOf(*user));
  }
  return reading;
}

}  // namespace vexal
