// The bulletins that a run can write, in the order it writes them: APEX,
// DREGS and TALLY, then the period bulletins WEEK and MONTH. The table here
// is the one place where a bulletin's name, the configuration field of its
// path, the log line of a path that cannot be opened and, for a period
// bulletin, its period and its list are found; the run, the dry run and the
// web pages take them from it by the bulletin, never by a place in a list.
#pragma once

#include <span>
#include <string_view>

#include "common/confrec.h"
#include "common/period_block.h"
#include "generator/lists/list_writer.h"

namespace vexal {

/// The log line of an output's path that cannot be opened: every bulletin's
/// but TALLY's, and every web page's.
inline constexpr char kLogBulletinOpen[] = "* ERROR: Can't open file %s for text write!\n";

/// What a period bulletin adds to a bulletin: its list's layout, its period
/// in days and the milestone lines before and after its list.
struct PeriodKind {
  const ListLayout* layout;
  int days;
  const char* begins;
  const char* done;
};

/// One bulletin of the table.
struct BulletinKind {
  const char* name;  // "APEX"; its web page is named after it ("apex.html")
  /// The path field of the bulletin in the configuration's record or in its
  /// period block: exactly one of the two is set.
  PathField Confrec::*record_path;
  PathField PeriodBlock::*period_path;
  /// The log line of a path that cannot be opened for the bulletin.
  const char* open_log;
  /// Null for APEX, DREGS and TALLY.
  const PeriodKind* period;

  /// The bulletin's path as the configuration names it.
  std::string_view PathIn(const Confrec& record, const PeriodBlock& periods) const {
    return record_path != nullptr ? FieldText(record.*record_path)
                                  : FieldText(periods.*period_path);
  }
};

extern const BulletinKind kApex;
extern const BulletinKind kDregs;
extern const BulletinKind kTally;
extern const BulletinKind kWeek;
extern const BulletinKind kMonth;

/// Every bulletin of the table, in the order a run writes them.
std::span<const BulletinKind* const> AllBulletinKinds();

/// Whether `periods` names a path of a period bulletin.
bool NamesAPeriodBulletin(const PeriodBlock& periods);

}  // namespace vexal
