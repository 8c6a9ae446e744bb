#include "generator/period_list.h"

#include "generator/list_bulletin.h"
#include "generator/list_selection.h"
#include "generator/name_compare.h"
#include "generator/points.h"

namespace vexal {

void WritePeriodBulletin(const Snapshot& reading, const PeriodFigures& period,
                         const ListLayout& layout, const Confrec& config,
                         const BulletinColors& colors, const ClockReading& since,
                         const ClockReading& when, UserrecLayout records, TextOut& bulletin,
                         TextOut& log) {
  const Exclusions exclusions(config);
  const Weights weights = WeightsOf(config);
  ListSelection selection(layout.list, config.userstoshow);
  int active = 0;
  for (std::size_t i = 0; i < reading.size(); ++i) {
    const UserFigures f = period[i];
    if (!AnyActivity(f) || exclusions.Matches(reading.name(i))) continue;
    ++active;
    Userrec user;
    user.username = reading.name(i);
    user.calls = f.calls;
    user.msgsleft = f.msgsleft;
    user.filesup = f.filesup;
    user.filesdown = f.filesdown;
    user.kbup = f.kbup;
    user.kbdown = f.kbdown;
    selection.Offer(user, false, PointsOf(user, weights));
  }
  BuildPeriodList(selection, layout, config, colors,
                  {.active_users = active, .since = since, .when = when}, records, bulletin, log);
}

}  // namespace vexal
