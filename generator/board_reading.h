// The run's one reading of the user file, and what the bulletins collect from
// it. Every record the reading gives is offered, as it is read, to each
// collector: the APEX and DREGS selections, the TALLY sums, the FIVES tables
// for a run that makes FIVES and, for a run with period bulletins, the period
// part of the run. So all bulletins of a run show the same records, however
// the board changes the file meanwhile, and memory holds the collectors,
// never the file.
#pragma once

#include <optional>

#include "common/confrec.h"
#include "generator/board/user_scan.h"
#include "generator/fives/fives_tables.h"
#include "generator/lists/list_selection.h"
#include "generator/lists/tally.h"
#include "generator/periods/period_run.h"

namespace vexal {

/// The collectors of a reading that only some runs have.
struct OptionalCollectors {
  /// Whether the reading collects the tables of FIVES.
  bool fives = false;
  /// The period part of the run; null without period bulletins.
  PeriodRun* periods = nullptr;
};

/// What one reading collected for the bulletins.
struct BoardReading {
  BoardReading(const Confrec& config, bool with_fives);

  ListSelection apex;
  ListSelection dregs;
  TallySums tally;
  /// The tables of FIVES: the records that the lists consider (not excluded;
  /// DREGS' built-in name is no different here), with their figures of all
  /// time. None when the run does not make FIVES.
  std::optional<FivesTables> fives;
};

/// Makes the reading through `scan` (which must not have been read yet): every
/// record is tested once against the excluded names of `config`, its points
/// are worked out once for both lists, and it is offered to every collector,
/// those of `optional` too when it has them.
BoardReading ReadBoard(UserScan& scan, const Confrec& config, const OptionalCollectors& optional);

}  // namespace vexal
