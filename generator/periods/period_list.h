// A period list, WEEK or MONTH: the APEX list of what users did in the last 7
// or 30 days, collected during the run's one reading of the user file. It is
// offered the period's active users (see period_run.h): records whose name is
// not excluded and that have any figure of the period above 0, each with its
// figures in the period (see period_figures.h). Their points are those of the
// period's figures, and the list is selected as APEX is, so ties and bounds
// behave the same way.
#pragma once

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "generator/lists/list_selection.h"
#include "generator/lists/points.h"

namespace vexal {

class PeriodList {
 public:
  /// A list of `config`'s userstoshow rows, with its weights.
  explicit PeriodList(const Confrec& config);

  /// Offers the period's next active user, with its figures in the period.
  void Offer(const Userrec& in_period) {
    selection_.Offer(in_period, false, PointsOf(in_period.figures, weights_));
  }

  const ListSelection& selection() const { return selection_; }

 private:
  Weights weights_;
  ListSelection selection_;
};

}  // namespace vexal
