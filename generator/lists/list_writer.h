// The writer of the list bulletins: APEX and DREGS, and WEEK and MONTH, the
// APEX list of the last 7 and 30 days. All have a title block, a totals line,
// a column heading, one row per chosen user and a footer with the six weights;
// they differ only in the data of their ListLayout and in the totals line of
// WEEK and MONTH. The FIVES bulletins share the title block and the two
// totals lines.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "generator/clock.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/lists/list_bulletin.h"
#include "generator/text_out.h"

namespace vexal {

/// The widths of the row cells in which the two lists differ.
struct RowWidths {
  std::size_t files_down;
  std::size_t files_up;
  std::size_t kb_up;
};

struct ListLayout {
  ListBulletin list;
  /// The title line: the list's name ("APEX", "DREGS", "WEEK" or "MONTH"),
  /// then the version and the credit text.
  const char* title_format;
  const char* heading_format;
  RowWidths row_widths;
  const char* header_written;  // log line after the header
  const char* footer_written;  // log line after the footer
};

extern const ListLayout kApexLayout;
extern const ListLayout kDregsLayout;
/// The period lists: the APEX layout with titles and log lines of their own.
extern const ListLayout kWeekLayout;
extern const ListLayout kMonthLayout;

/// kApexLayout or kDregsLayout.
const ListLayout& ListLayoutOf(ListBulletin list);

/// The title block of a bulletin: a rule, `title_line` (a whole line, its
/// "\n" included), a rule and an empty line. The rules are 79 bytes wide in
/// `colors.rule`.
void WriteTitleBlock(TextOut& out, const BulletinColors& colors, std::string_view title_line);

/// The totals line of APEX and DREGS and the empty line after it: `counts`
/// (the total and the rejected, printed as signed numbers) and the date and
/// time `when`.
void WriteTotalsLine(TextOut& out, ListCounts counts, const ClockReading& when);

/// Title block, totals line and column heading.
void WriteListHeader(TextOut& out, const ListLayout& layout, const BulletinColors& colors,
                     ListCounts counts, const ClockReading& when);

/// What the totals line of a period list (WEEK, MONTH) shows: the number of
/// users active in the period, the date the period is counted from, and the
/// date and time of the run.
struct PeriodTotals {
  int active_users = 0;
  ClockReading since;  // only the date is shown
  ClockReading when;
};

/// The totals line of a period list and the empty line after it.
void WritePeriodTotalsLine(TextOut& out, const PeriodTotals& totals);

/// Title block, the totals line of a period list and column heading.
void WritePeriodListHeader(TextOut& out, const ListLayout& layout, const BulletinColors& colors,
                           const PeriodTotals& totals);

/// One row. The name cell is that of shown_name.h, control bytes as '?'. A
/// figure wider than its cell is written whole; with the current layout's
/// records (`records`), whose 32-bit figures often are, one that fills or
/// overflows its cell is followed by one blank, so that it never runs into the
/// next figure. The older layout's rows are written as they always were.
void WriteListRow(TextOut& out, const ListLayout& layout, const BulletinColors& colors, int rank,
                  const ListRow& row, UserrecLayout records);

/// The footer with the six weights; the same for both lists.
void WriteListFooter(TextOut& out, const Confrec& config, const BulletinColors& colors);

}  // namespace vexal
