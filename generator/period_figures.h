// What each user did in a period: the figures of the run's reading less those
// of the snapshot the period starts from (its base). The records of the two
// are paired by name, compared as exact bytes (not folded as exclusion
// compares them): the k-th record of a name in the reading with the k-th
// record of that name in the base, so that two users of one name each keep
// their own figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generator/snapshot.h"

namespace vexal {

/// The figures of each entry of a reading in the period since a base. Each
/// figure is the reading's value less the base's, or the reading's value where
/// it is lower than the base's (the board reset that counter). An entry
/// without a partner in the base (a new user) counts its whole figures.
class PeriodFigures {
 public:
  /// Pairs the entries of `reading` with those of `base`; both must outlive
  /// the object. A reading paired with itself has no figure above 0.
  PeriodFigures(const Snapshot& reading, const Snapshot& base);

  /// The number of entries of the reading.
  std::size_t size() const { return reading_.size(); }
  /// The figures in the period of the reading's entry `i`.
  UserFigures operator[](std::size_t i) const;

 private:
  static constexpr std::uint32_t kNewUser = UINT32_MAX;

  const Snapshot& reading_;
  const Snapshot& base_;
  std::size_t same_ = 0;  // the entries before this one pair with the base's at their place
  std::vector<std::uint32_t> partner_;  // per entry from same_ on, its base entry or kNewUser
};

/// Whether any of the figures is above 0: the user was active in the period.
bool AnyActivity(const UserFigures& figures);

}  // namespace vexal
