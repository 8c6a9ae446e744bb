// The writer of the FIVES bulletins: FIVES, the top five users of each figure
// for all time, and WEEK FIVES and MONTH FIVES, those of the last 7 and 30
// days. Each is one 80x25 screen of 24 lines: the title block of the list
// bulletins with its own title, a totals line (APEX's for FIVES, WEEK's for
// the two periods), then three blocks of two tables side by side, each block
// a heading line and five row lines:
//
//   Most calls        Most messages
//   Most files up     Most KB up
//   Most files down   Most KB down
//
// A row's cell is its rank, the name cell of the lists and the figure, which
// is left-justified in 14 columns on the left and in 10 on the right, so that
// the left part is always 40 columns and no line is wider than 79. A row
// whose left table has no row of its rank starts with 40 blanks when the
// right one has; a row that neither has is empty. Every colour is that of a
// slot of the configuration; an empty slot writes nothing.
#pragma once

#include <variant>

#include "generator/bulletin_kinds.h"
#include "generator/clock.h"
#include "generator/fives/fives_tables.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/lists/list_bulletin.h"
#include "generator/lists/list_writer.h"
#include "generator/text_out.h"

namespace vexal {

/// What the totals line of FIVES shows: APEX's counters of the reading and
/// the date and time of the run.
struct AllTimeTotals {
  ListCounts counts;
  ClockReading when;
};

/// The totals line of a FIVES bulletin: AllTimeTotals for FIVES, the period's
/// totals for WEEK FIVES and MONTH FIVES.
using FivesTotals = std::variant<AllTimeTotals, PeriodTotals>;

/// Writes the whole bulletin of `kind` (FIVES, WEEK FIVES or MONTH FIVES), titled
/// with its name, with the rows of `tables` into `out`.
void WriteFivesBulletin(TextOut& out, const BulletinKind& kind, const BulletinColors& colors,
                        const FivesTotals& totals, const FivesTables& tables);

}  // namespace vexal
