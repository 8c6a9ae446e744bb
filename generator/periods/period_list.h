// A period list, WEEK or MONTH: the APEX list of what users did in the last 7
// or 30 days, collected during the run's one reading of the user file. A
// user's figures in the period are those of the reading less those of the
// snapshot of an earlier day that the list compares with, its base (see
// period_figures.h). Listed are the active users: records whose name is not
// excluded and that have any figure of the period above 0. Their points are
// those of the period's figures, and the list is selected as APEX is, so ties
// and bounds behave the same way.
#pragma once

#include <optional>

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "generator/lists/list_selection.h"
#include "generator/lists/points.h"
#include "generator/periods/period_figures.h"
#include "generator/periods/snapshot.h"

namespace vexal {

class PeriodList {
 public:
  /// A list of `config`'s userstoshow rows against `base`, which must outlive
  /// it; without a base the list compares the reading with itself, so nobody
  /// is active in it.
  PeriodList(const Snapshot* base, const Confrec& config);

  /// Offers the reading's next record, with whether its name is excluded.
  void Offer(const Userrec& user, bool excluded) {
    if (!figures_) return;
    const Userrec in_period = {.username = user.username,
                               .figures = figures_->Next(user.username, user.figures)};
    if (excluded || !AnyActivity(in_period.figures)) return;
    ++active_users_;
    selection_.Offer(in_period, false, PointsOf(in_period.figures, weights_));
  }

  /// The users active in the period so far.
  int active_users() const { return active_users_; }
  const ListSelection& selection() const { return selection_; }

 private:
  std::optional<PeriodFigures> figures_;
  Weights weights_;
  ListSelection selection_;
  int active_users_ = 0;
};

}  // namespace vexal
