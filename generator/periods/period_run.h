// The period bulletins' part of a run: WEEK and MONTH, WEEK FIVES and MONTH
// FIVES. Before the reading of the user file it lists the snapshot folder
// and, for each period that the run's period bulletins show (7 days, 30
// days), chooses and reads the period's base once, whatever number of its
// bulletins the run makes. During the reading it is a collector as APEX,
// DREGS and TALLY are: for each period it works out each record's figures in
// the period once (pairing the record with the base, the costly part) and
// offers the period's active users to the period's bulletins, its list (WEEK
// or MONTH) and its FIVES tables (WEEK FIVES or MONTH FIVES); and when the
// folder holds no snapshot of the run's date, it adds each record to the
// day's snapshot. After TALLY the run writes each period bulletin through it,
// in the order of the bulletin table, and after the last bulletin it keeps
// the day's snapshot and removes at most one snapshot that is no longer
// needed. Holding the bulletins is done by the run with the other outputs,
// and so are the failure lines.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/confrec.h"
#include "common/file_error.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "generator/board/userrec.h"
#include "generator/bulletin_kinds.h"
#include "generator/clock.h"
#include "generator/fives/fives_tables.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/periods/period_figures.h"
#include "generator/periods/period_list.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_folder.h"
#include "generator/run_log.h"
#include "generator/run_outputs.h"

namespace vexal {

/// The warning of a configuration that names WEEK or MONTH, and no other
/// period bulletin, but no snapshot folder.
inline constexpr char kLogNoFolder[] =
    "* WARNING: WEEK and MONTH need a snapshot folder (key Q of vexalcfg); not written\n";
/// The warning of one that names WEEK FIVES or MONTH FIVES but no snapshot
/// folder.
inline constexpr char kLogNoFolderForPeriods[] =
    "* WARNING: the period bulletins need a snapshot folder (key Q of vexalcfg); not written\n";

/// The warning of a configuration whose period block is `periods` and FIVES
/// block `fives` when it names period bulletins but no snapshot folder;
/// null when it has none.
const char* NoFolderWarning(const PeriodBlock& periods, const FivesBlock& fives);

/// When the configuration of `periods` and `fives` names period bulletins but
/// no snapshot folder, logs (and says on standard error) that they are not
/// written.
void WarnOfPeriodsWithoutFolder(const PeriodBlock& periods, const FivesBlock& fives, RunLog& log);

/// A write that failed: the file's path as the run names it, and the reason.
struct FailedWrite {
  std::string path;
  FileError error;
};

/// What the period part of a run starts from.
struct PeriodRunSetup {
  /// The period bulletins of the bulletin table that the run writes.
  std::span<const BulletinKind* const> bulletins;
  const Confrec& config;
  UserrecLayout layout;
  ClockReading start;           // the run's date and time
  std::size_t records_now = 0;  // the records the user file holds, to size the day's snapshot
};

class PeriodRun {
 public:
  /// Lists `folder`, chooses and reads the base of each period that the
  /// setup's bulletins show. Returns nullopt and sets `error` when the folder
  /// cannot be listed.
  static std::optional<PeriodRun> Start(SnapshotFolder folder, const PeriodRunSetup& setup,
                                        FileError& error);

  /// Offers the reading's next record, with whether its name is excluded.
  void Offer(const Userrec& user, bool excluded) {
    for (Period& period : periods_) period.Offer(user, excluded);
    if (day_snapshot_) day_snapshot_->Add(user.username, user.figures);
  }

  /// The day's snapshot as the reading has built it so far; null when the
  /// folder already holds one of the run's date.
  const Snapshot* day_snapshot() const { return day_snapshot_ ? &*day_snapshot_ : nullptr; }

  /// What the rest of the period part will read, say and remove, for the dry
  /// run: the path of each bulletin's base in the setup's order (empty for
  /// one that compares with the run's reading), the warnings that the writes
  /// will log (as the log has them), and the snapshot that will be removed,
  /// if any.
  struct Foreseen {
    std::vector<std::string> bases;
    std::vector<std::string> warnings;
    std::optional<std::string> removed;
  };
  Foreseen Foresee() const;

  /// Writes the period bulletin of `entry`, one of the setup's, held by the
  /// run, and its log lines: the warnings of the snapshots that its period
  /// passed over, its begin line, for the first period bulletin written the
  /// warnings of snapshots dated after the run, the line that names its base,
  /// and its done line. The bulletin replaces its old text once it is written
  /// whole. Returns the failed write when it cannot be written; the old text
  /// then stays.
  std::optional<FailedWrite> Write(OutputEntry& entry, const BulletinColors& colors, RunLog& log);

  /// After the last bulletin: when the folder held no snapshot of the run's
  /// date, writes the day's snapshot and removes the oldest snapshot no
  /// longer needed, if any. Returns the failed write of the day's snapshot
  /// (named by its final path).
  std::optional<FailedWrite> KeepTheDaysSnapshot(RunLog& log);

 private:
  /// A snapshot passed over while a base was chosen: damaged, or refused by
  /// the system for a reason.
  struct PassedOver {
    CalendarDate date;
    std::optional<FileError> refused;
  };

  /// One period that the bulletins show: its base, the figures in the period
  /// of each record, paired with the base once for all its bulletins, and the
  /// collectors of those bulletins.
  struct Period {
    int days = 0;
    std::optional<CalendarDate> base_date;  // none: the run's own reading
    std::vector<PassedOver> passed_over;    // logged before each of its bulletins' begin line
    /// Against the base; none without a base, so that nobody is active.
    std::optional<PeriodFigures> figures;
    /// The records not excluded with any figure of the period above 0.
    int active_users = 0;
    std::optional<PeriodList> list;    // WEEK's or MONTH's, when the run makes it
    std::optional<FivesTables> fives;  // WEEK FIVES' or MONTH FIVES', when made

    void Offer(const Userrec& user, bool excluded) {
      if (!figures) return;
      const Userrec in_period = {.username = user.username,
                                 .figures = figures->Next(user.username, user.figures)};
      if (excluded || !AnyActivity(in_period.figures)) return;
      ++active_users;
      if (list) list->Offer(in_period);
      if (fives) fives->Offer(in_period.username, in_period.figures);
    }
  };

  PeriodRun(SnapshotFolder folder, const PeriodRunSetup& setup)
      : folder_(std::move(folder)),
        config_(&setup.config),
        layout_(setup.layout),
        start_(setup.start),
        bulletins_(setup.bulletins.begin(), setup.bulletins.end()) {}

  /// The period of `days` days. Precondition: a bulletin of the setup shows it.
  const Period& PeriodOf(int days) const;

  SnapshotFolder folder_;
  const Confrec* config_;
  UserrecLayout layout_;
  ClockReading start_;
  std::vector<const BulletinKind*> bulletins_;  // the setup's
  SnapshotListing listing_;
  std::vector<CalendarDate> later_;  // snapshots dated after the run's date
  bool later_named_ = false;         // whether a bulletin's write has named them
  std::list<Snapshot> bases_;        // the bases read; the periods point into them
  std::vector<Period> periods_;
  std::optional<Snapshot> day_snapshot_;
};

}  // namespace vexal
