/*
 * Turns each user's totals into figures of the period and offers the active ones for selection by
 * points; without a base it collects nothing.
 */
#include "generator/period_list.h"

namespace vexal {

PeriodList::PeriodList(const Snapshot* base, const Confrec& config)
    : weights_(WeightsOf(config)), selection_(ListBulletin::kApex, config.userstoshow) {
  if (base != nullptr) figures_.emplace(*base);
}

void PeriodList::Offer(const Userrec& user, bool excluded) {
  if (!figures_) return;
  // Comes before the exclusion test because each call uses up a partner, which a later record of
  // the same name must not get.
  const UserFigures f = figures_->Next(user.username, FiguresOf(user));
  if (excluded || !AnyActivity(f)) return;
  ++active_users_;
  Userrec in_period;
  in_period.username = user.username;
  in_period.calls = f.calls;
  in_period.msgsleft = f.msgsleft;
  in_period.filesup = f.filesup;
  in_period.filesdown = f.filesdown;
  in_period.kbup = f.kbup;
  in_period.kbdown = f.kbdown;
  selection_.Offer(in_period, false, PointsOf(in_period, weights_));
}

}  // namespace vexal
