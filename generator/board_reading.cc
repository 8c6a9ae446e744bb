/*
 * Makes one pass over the user file, handing each record to the collectors before the next call to
 * Next invalidates its name. Exclusion and points are worked out once per user, so both lists rank
 * by the same values.
 */
#include "generator/board_reading.h"

#include <cstdint>
#include <optional>

#include "generator/board/name_compare.h"
#include "generator/lists/points.h"

namespace vexal {

BoardReading::BoardReading(const Confrec& config, bool with_fives)
    : apex(ListBulletin::kApex, config.userstoshow),
      dregs(ListBulletin::kDregs, config.userstoshow) {
  if (with_fives) fives.emplace();
}

BoardReading ReadBoard(UserScan& scan, const Confrec& config, const OptionalCollectors& optional) {
  const Exclusions exclusions(config);
  const Weights weights = WeightsOf(config);
  BoardReading reading(config, optional.fives);
  FivesTables* fives = reading.fives ? &*reading.fives : nullptr;
  // A failed read also ends this loop, leaving a partial reading; scan.read_error() tells the two
  // apart.
  while (const std::optional<Userrec> user = scan.Next()) {
    const bool excluded = exclusions.Matches(user->username);
    const std::int32_t points = PointsOf(user->figures, weights);
    reading.apex.Offer(*user, excluded, points);
    reading.dregs.Offer(*user, excluded, points);
    reading.tally.Add(*user, excluded);
    // Excluded users are withheld here, whereas the other collectors receive them with the flag.
    if (fives != nullptr && !excluded) fives->Offer(user->username, user->figures);
    if (optional.periods != nullptr) optional.periods->Offer(*user, excluded);
  }
  return reading;
}

}  // namespace vexal
