// What each user did in a period: the figures of the run's reading less those
// of the snapshot the period starts from (its base). The records of the two
// are paired by name, compared as exact bytes (not folded as exclusion
// compares them): the k-th record of a name in the reading with the k-th
// record of that name in the base, so that two users of one name each keep
// their own figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "generator/periods/name_index.h"
#include "generator/periods/snapshot.h"

namespace vexal {

/// A figure in the period: `now` less `then`, or `now` where the board has
/// reset the counter below `then`.
constexpr std::uint32_t FigureSince(std::uint32_t now, std::uint32_t then) {
  return now < then ? now : now - then;
}

constexpr UserFigures FiguresSince(const UserFigures& now, const UserFigures& then) {
  return {.calls = FigureSince(now.calls, then.calls),
          .msgsleft = FigureSince(now.msgsleft, then.msgsleft),
          .filesup = FigureSince(now.filesup, then.filesup),
          .filesdown = FigureSince(now.filesdown, then.filesdown),
          .kbup = FigureSince(now.kbup, then.kbup),
          .kbdown = FigureSince(now.kbdown, then.kbdown)};
}

/// Whether any of the figures is above 0: the user was active in the period.
constexpr bool AnyActivity(const UserFigures& f) {
  return f.calls > 0 || f.msgsleft > 0 || f.filesup > 0 || f.filesdown > 0 || f.kbup > 0 ||
         f.kbdown > 0;
}

/// The figures in the period of each record of a reading, offered in file
/// order. Each figure is the reading's value less the base's, or the reading's
/// value where it is lower than the base's (the board reset that counter). A
/// record without a partner in the base (a new user) counts its whole figures.
///
/// The pairing is the one rule above. While the reading's records hold the
/// base's names place by place, a record's partner is the base's entry at its
/// place, found without a search: a name's k-th record in one is then its k-th
/// in the other. Where they differ, as after a pack of the user file (which
/// removes the records of deleted accounts), the record's partner is looked for
/// a few entries ahead, and the entries before it are passed over: indexed by
/// name (name_index.h), they go to later records of their names before any
/// entry further on. When the partner is not that near, all the base's entries
/// left are passed over so.
class PeriodFigures {
 public:
  /// Pairs against `base`, which must outlive the object.
  explicit PeriodFigures(const Snapshot& base) : base_(base), passed_(base) {}

  /// The period's figures of the reading's next record, named `name`, whose
  /// figures are `now`.
  UserFigures Next(std::string_view name, const UserFigures& now) {
    if (at_ < base_.end() && !passed_.MayHold(name)) {
      const SnapshotEntry partner = base_.EntryAt(at_);
      if (partner.name == name) {
        at_ = base_.After(at_);
        return FiguresSince(now, partner.figures);
      }
    }
    return NextOutOfPlace(name, now);
  }

 private:
  /// How many entries from `at_` on are looked at for a record's partner
  /// before all the entries left are passed over: a pack seldom removes more
  /// records than this in a row.
  static constexpr int kNear = 64;

  /// Next where the entry at `at_` is not the partner, or an entry of the
  /// name passed over may not be paired yet.
  UserFigures NextOutOfPlace(std::string_view name, const UserFigures& now);

  /// The first entry named `name` from `at_` on, with the entries before it
  /// passed over and `at_` moved past it; nullopt when there is none.
  /// Precondition: no entry of the name passed over is left.
  std::optional<SnapshotEntry> TakeAhead(std::string_view name);

  const Snapshot& base_;
  /// The first entry not paired nor passed over yet: every entry before it is
  /// one or the other.
  std::size_t at_ = Snapshot::kFirstEntryAt;
  /// The entries passed over, those not paired yet to be handed out by name.
  NameIndex passed_;
};

}  // namespace vexal
