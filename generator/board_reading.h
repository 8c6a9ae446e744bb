// The run's one reading of the user file, and what the bulletins collect from
// it. Every record the reading gives is offered, as it is read, to each
// collector: the APEX and DREGS selections, the TALLY sums and, for a run
// with period bulletins, the period part of the run. So all
// bulletins of a run show the same records, however the board changes the
// file meanwhile, and memory holds the collectors, never the file.
#pragma once

#include <optional>

#include "common/confrec.h"
#include "generator/board/user_scan.h"
#include "generator/lists/list_selection.h"
#include "generator/lists/tally.h"
#include "generator/periods/period_run.h"

namespace vexal {

/// What one reading collected for the bulletins.
struct BoardReading {
  explicit BoardReading(const Confrec& config);

  ListSelection apex;
  ListSelection dregs;
  TallySums tally;
};

/// Makes the reading through `scan` (which must not have been read yet): every
/// record is tested once against the excluded names of `config`, its points
/// are worked out once for both lists, and it is offered to every collector,
/// `periods` too when it is given.
BoardReading ReadBoard(UserScan& scan, const Confrec& config, PeriodRun* periods);

}  // namespace vexal
