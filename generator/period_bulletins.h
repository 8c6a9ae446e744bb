// The WEEK and MONTH bulletins' part of a run: which of them a configuration
// makes, and, after TALLY, writing each from the run's reading against the
// snapshot it is compared with, then keeping the day's snapshot and removing
// the snapshots no longer needed. Opening, locking and emptying the bulletins
// is done by the run with the other bulletins, and so are the failure lines.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/confrec.h"
#include "common/file_error.h"
#include "common/period_block.h"
#include "generator/bulletin_colors.h"
#include "generator/bulletin_file.h"
#include "generator/clock.h"
#include "generator/run_log.h"
#include "generator/snapshot.h"
#include "generator/snapshot_folder.h"
#include "generator/userrec.h"

namespace vexal {

/// WEEK or MONTH: its list's layout, its period and its log lines.
struct PeriodKind;

/// A period bulletin that the run makes: its path, and once the run holds it
/// with the other bulletins, its file.
struct PeriodBulletin {
  const PeriodKind* kind;
  const char* name;  // "WEEK" or "MONTH"
  std::string path;
  HeldBulletin* file = nullptr;
};

/// The period bulletins that `block` names, WEEK then MONTH, each only when its
/// path is set. Precondition: MakesPeriodBulletins(block).
std::vector<PeriodBulletin> PeriodBulletinsOf(const PeriodBlock& block);

/// A write that failed: the file's path as the run names it, and the reason.
struct FailedWrite {
  std::string path;
  FileError error;
};

/// After TALLY: writes each of `bulletins` from `reading`, the run's reading of
/// the user file, with its log lines; then, when `folder` holds no snapshot of
/// the run's date (that of `start`), writes the reading as that snapshot and
/// removes the snapshots that are no longer needed. Each bulletin replaces
/// its old text once it is written whole. Returns the write that ended the
/// run, if any: a bulletin (it and the ones after it keep their old text) or
/// the day's snapshot (named by its final path).
std::optional<FailedWrite> WritePeriodBulletins(const Snapshot& reading, UserrecLayout layout,
                                                const SnapshotFolder& folder,
                                                std::span<PeriodBulletin> bulletins,
                                                const Confrec& config, const BulletinColors& colors,
                                                const ClockReading& start, RunLog& log);

}  // namespace vexal
