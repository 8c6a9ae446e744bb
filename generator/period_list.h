// The period bulletins, WEEK and MONTH: the APEX list of what users did in the
// last 7 or 30 days. A user's figures in the period are those of the run's
// reading of the user file less those of a snapshot of an earlier day (see
// period_figures.h). Listed are the active users: records of the reading whose
// name is not excluded and that have any figure of the period above 0. Their
// points are those of the period's figures, and the list is selected as APEX
// is, so ties and bounds behave the same way.
#pragma once

#include "common/confrec.h"
#include "generator/bulletin_colors.h"
#include "generator/clock.h"
#include "generator/list_writer.h"
#include "generator/period_figures.h"
#include "generator/snapshot.h"
#include "generator/text_out.h"

namespace vexal {

/// Writes the list of `layout` (kWeekLayout or kMonthLayout) to `bulletin` and
/// its progress lines to `log`, as an APEX list of the active users of
/// `reading` with their figures of `period`. The totals line shows their
/// number, the date `since` and the run's date and time `when`; the rows are
/// spaced for `records`, the layout of the user file.
void WritePeriodBulletin(const Snapshot& reading, const PeriodFigures& period,
                         const ListLayout& layout, const Confrec& config,
                         const BulletinColors& colors, const ClockReading& since,
                         const ClockReading& when, UserrecLayout records, TextOut& bulletin,
                         TextOut& log);

}  // namespace vexal
