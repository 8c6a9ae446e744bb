// The WEEK and MONTH bulletins' part of a run. Before the reading of the user
// file it lists the snapshot folder and reads each period list's base; during
// the reading it is a collector as APEX, DREGS and TALLY are, offering each
// record to each period list and, when the folder holds no snapshot of the
// run's date, adding it to the day's snapshot; after TALLY it writes the
// lists, then keeps the day's snapshot and removes at most one snapshot that
// is no longer needed. Holding the bulletins is done by the run with the
// other outputs, and so are the failure lines.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/confrec.h"
#include "common/file_error.h"
#include "common/period_block.h"
#include "generator/board/userrec.h"
#include "generator/bulletin_kinds.h"
#include "generator/clock.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/periods/period_list.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_folder.h"
#include "generator/run_log.h"
#include "generator/run_outputs.h"

namespace vexal {

/// The warning of a configuration that names WEEK or MONTH but no snapshot
/// folder.
inline constexpr char kLogNoFolder[] =
    "* WARNING: WEEK and MONTH need a snapshot folder (key Q of vexalcfg); not written\n";

/// Whether `block` names WEEK or MONTH but no snapshot folder.
bool NamesPeriodsWithoutFolder(const PeriodBlock& block);

/// When `block` names WEEK or MONTH but no snapshot folder, logs (and says on
/// standard error) that they are not written.
void WarnOfPeriodsWithoutFolder(const PeriodBlock& block, RunLog& log);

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
  /// Lists `folder`, chooses and reads each bulletin's base. Returns nullopt
  /// and sets `error` when the folder cannot be listed.
  static std::optional<PeriodRun> Start(SnapshotFolder folder, const PeriodRunSetup& setup,
                                        FileError& error);

  /// Offers the reading's next record, with whether its name is excluded.
  void Offer(const Userrec& user, bool excluded) {
    for (Period& period : periods_) period.list.Offer(user, excluded);
    if (day_snapshot_) day_snapshot_->Add(user.username, user.figures);
  }

  /// The day's snapshot as the reading has built it so far; null when the
  /// folder already holds one of the run's date.
  const Snapshot* day_snapshot() const { return day_snapshot_ ? &*day_snapshot_ : nullptr; }

  /// What the rest of the period part will read, say and remove, for the dry
  /// run: the path of each bulletin's base in the bulletins' order (empty for
  /// one that compares with the run's reading), the warnings that Finish will
  /// log (as the log has them), and the snapshot that it will remove, if any.
  struct Foreseen {
    std::vector<std::string> bases;
    std::vector<std::string> warnings;
    std::optional<std::string> removed;
  };
  Foreseen Foresee() const;

  /// After TALLY: writes each bulletin of the setup, held in `outputs`, with
  /// its log lines and the warnings of its base; then, when the folder held
  /// no snapshot of the run's date, writes the day's snapshot and removes the
  /// oldest snapshot no longer needed, if any. Each bulletin replaces its old
  /// text once it is written whole. Returns the write that ended the run, if
  /// any: a bulletin (it and the ones after it keep their old text) or the
  /// day's snapshot (named by its final path).
  std::optional<FailedWrite> Finish(RunOutputs& outputs, const BulletinColors& colors, RunLog& log);

 private:
  /// A snapshot passed over while a base was chosen: damaged, or refused by
  /// the system for a reason.
  struct PassedOver {
    CalendarDate date;
    std::optional<FileError> refused;
  };

  /// One bulletin's list and what it compares with.
  struct Period {
    const BulletinKind* kind;
    std::optional<CalendarDate> base_date;
    std::vector<PassedOver> passed_over;  // logged before the list's begin line
    PeriodList list;
  };

  PeriodRun(SnapshotFolder folder, const Confrec& config, UserrecLayout layout,
            const ClockReading& start)
      : folder_(std::move(folder)), config_(&config), layout_(layout), start_(start) {}

  SnapshotFolder folder_;
  const Confrec* config_;
  UserrecLayout layout_;
  ClockReading start_;
  SnapshotListing listing_;
  std::vector<CalendarDate> later_;  // snapshots dated after the run's date
  std::list<Snapshot> bases_;        // the bases read; the lists point into them
  std::vector<Period> periods_;
  std::optional<Snapshot> day_snapshot_;
};

}  // namespace vexal
