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

#include <optional>
#include <variant>

#include "common/confrec.h"
#include "common/fives_block.h"
#include "generator/clock.h"
#include "generator/fives/fives_tables.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/lists/list_bulletin.h"
#include "generator/lists/list_writer.h"
#include "generator/periods/snapshot_dates.h"
#include "generator/text_out.h"

namespace vexal {

// The run log's milestone lines before and after each FIVES bulletin.
inline constexpr char kFivesBegins[] = "* FIVES bulletin is now being written\n";
inline constexpr char kFivesDone[] = "* FIVES bulletin has been created\n";
inline constexpr char kWeekFivesBegins[] = "* WEEK FIVES bulletin is now being written\n";
inline constexpr char kWeekFivesDone[] = "* WEEK FIVES bulletin has been created\n";
inline constexpr char kMonthFivesBegins[] = "* MONTH FIVES bulletin is now being written\n";
inline constexpr char kMonthFivesDone[] = "* MONTH FIVES bulletin has been created\n";

/// One of the three FIVES bulletins.
struct FivesKind {
  const char* name;                // its title, and its name on the web pages
  const char* page_file;           // its web page
  std::optional<int> period_days;  // the period it ranks; none: all time
  PathField FivesBlock::*path;     // its path in the configuration
  const char* begins;              // its milestone lines in the run log
  const char* done;
};

/// FIVES, WEEK FIVES and MONTH FIVES, in the order a run writes them.
inline constexpr FivesKind kFivesKinds[] = {
    {"FIVES", "fives.html", std::nullopt, &FivesBlock::fivesfile, kFivesBegins, kFivesDone},
    {"WEEK FIVES", "weekfives.html", kWeekDays, &FivesBlock::weekfivesfile, kWeekFivesBegins,
     kWeekFivesDone},
    {"MONTH FIVES", "monthfives.html", kMonthDays, &FivesBlock::monthfivesfile, kMonthFivesBegins,
     kMonthFivesDone},
};

/// What the totals line of FIVES shows: APEX's counters of the reading and
/// the date and time of the run.
struct AllTimeTotals {
  ListCounts counts;
  ClockReading when;
};

/// The totals line of a FIVES bulletin: AllTimeTotals for FIVES, the period's
/// totals for WEEK FIVES and MONTH FIVES.
using FivesTotals = std::variant<AllTimeTotals, PeriodTotals>;

/// Writes the whole bulletin of `kind` with the rows of `tables` into `out`.
void WriteFivesBulletin(TextOut& out, const FivesKind& kind, const BulletinColors& colors,
                        const FivesTotals& totals, const FivesTables& tables);

}  // namespace vexal
