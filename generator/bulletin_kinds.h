// The bulletins that a run can write, in the order it writes them: APEX,
// DREGS and TALLY, the period bulletins WEEK and MONTH, then FIVES and the
// period bulletins WEEK FIVES and MONTH FIVES. The table here is the one
// place where a bulletin's name, its web page, the configuration field of its
// path, the log line of a path that cannot be opened, its milestone lines in
// the log and, for a period bulletin, its period are found; the run, the dry
// run and the web pages take them from it by the bulletin, never by a place
// in a list.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "generator/lists/list_writer.h"

namespace vexal {

/// The log line of an output's path that cannot be opened: every bulletin's
/// but TALLY's, and every web page's.
inline constexpr char kLogBulletinOpen[] = "* ERROR: Can't open file %s for text write!\n";

/// Where the configuration names a bulletin's path: a field of its record, of
/// its period block or of its FIVES block.
using BulletinPathField =
    std::variant<PathField Confrec::*, PathField PeriodBlock::*, PathField FivesBlock::*>;

/// One bulletin of the table.
struct BulletinKind {
  /// "APEX", "WEEK FIVES": its title, and its name on the web pages.
  const char* name;
  /// The file name of its web page: "apex.html", "weekfives.html".
  const char* page_file;
  BulletinPathField path;
  /// The log line of a path that cannot be opened for the bulletin.
  const char* open_log;
  /// Its milestone lines in the run log, before and after it is written.
  const char* begins;
  const char* done;
  /// The days of the period it shows, for a period bulletin; none for a
  /// bulletin of all the board's time.
  std::optional<int> period_days;
  /// The layout of a list (APEX, DREGS, WEEK, MONTH); null for TALLY and the
  /// FIVES bulletins.
  const ListLayout* list_layout;

  /// The bulletin's path as the configuration of `record`, `periods` and
  /// `fives` names it.
  std::string_view PathIn(const Confrec& record, const PeriodBlock& periods,
                          const FivesBlock& fives) const;
};

extern const BulletinKind kApex;
extern const BulletinKind kDregs;
extern const BulletinKind kTally;
extern const BulletinKind kWeek;
extern const BulletinKind kMonth;
extern const BulletinKind kFives;
extern const BulletinKind kWeekFives;
extern const BulletinKind kMonthFives;

/// Every bulletin of the table, in the order a run writes them.
std::span<const BulletinKind* const> AllBulletinKinds();

}  // namespace vexal
