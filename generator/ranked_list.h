// The ranked selection of the two list bulletins. A list is built one row at a
// time: each pass over the user file picks the best user whose points lie
// strictly beyond those of the user picked in the previous pass (the first in
// file order among equals), and that row is written before the next pass. The
// APEX list walks down from the highest points, the DREGS list up from the
// lowest. A list makes at most `userstoshow` passes; a pass that finds
// nobody ends it, and a negative `userstoshow` lists nobody, as 0 does.
#pragma once

#include <cstdint>

#include "common/confrec.h"
#include "generator/bulletin_colors.h"
#include "generator/clock.h"
#include "generator/list_writer.h"
#include "generator/text_out.h"
#include "generator/user_scan.h"

namespace vexal {

/// The selection state of one pass and the test that moves it.
class RankedChoice {
 public:
  /// Starts a list: the bound lies beyond every listable value.
  explicit RankedChoice(ListBulletin list);

  /// Starts a pass.
  void BeginPass();

  /// Offers one record's points; true when it becomes the pass's choice.
  bool Offer(std::int32_t points) {
    bool better = list_ == ListBulletin::kApex ? points < limitpoints_ && points > bestpoints_
                                               : points > limitpoints_ && points < bestpoints_;
    if (better) {
      bestpoints_ = points;
      chosen_ = true;
    }
    return better;
  }

  /// Whether the pass has chosen anybody.
  bool chosen() const { return chosen_; }

  /// Ends a pass that chose somebody: the next pass must go strictly beyond.
  void Accept() { limitpoints_ = bestpoints_; }

 private:
  ListBulletin list_;
  std::int32_t limitpoints_;
  std::int32_t bestpoints_ = 0;
  bool chosen_ = false;
};

/// Builds one list: runs its passes over `scan` and writes header, rows and
/// footer to `bulletin` and the list's progress lines to `log`. The totals line
/// shows the counters of the first pass and the date and time `when`.
void BuildList(UserScan& scan, const ListLayout& layout, const Confrec& config,
               const BulletinColors& colors, const ClockReading& when, TextOut& bulletin,
               TextOut& log);

}  // namespace vexal
