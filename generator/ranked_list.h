// The two list bulletins. A list is made from one pass over the user file:
// the pass keeps the best users in the list's order (ListSelection), and
// header, rows and footer are then written from what it kept. So each
// bulletin is one consistent picture of the board, read once, however the
// board changes the file during the run, and a run reads the file three times
// (APEX, DREGS, TALLY) whatever the number of rows.
//
// The log tells the list's progress as a row counter: "usercounter=0" before
// the pass, then "User added to bulletin" and the next count for each row. A
// list ends early when the board has fewer listable distinct points values
// than `userstoshow`; a `userstoshow` of 0 or less makes no pass and writes the
// footer alone.
#pragma once

#include "common/confrec.h"
#include "generator/bulletin_colors.h"
#include "generator/clock.h"
#include "generator/list_writer.h"
#include "generator/text_out.h"
#include "generator/user_scan.h"

namespace vexal {

/// Builds one list: makes its pass over `scan` and writes header, rows and
/// footer to `bulletin` and the list's progress lines to `log`. The totals line
/// shows the counters of the pass and the date and time `when`.
void BuildList(UserScan& scan, const ListLayout& layout, const Confrec& config,
               const BulletinColors& colors, const ClockReading& when, TextOut& bulletin,
               TextOut& log);

}  // namespace vexal
