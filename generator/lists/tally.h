// The TALLY bulletin: board-wide totals, averages per counted user, two
// download-to-upload ratios, the average time in bank, the number of resumes
// and one Kudos score, all from the run's one reading of the user file. The sums are
// single-precision and rounded after every addition; the figures derived from
// them are worked out in double precision. A figure whose divisor is zero is 0.
#pragma once

#include <cstdint>

#include "common/confrec.h"
#include "generator/board/userrec.h"
#include "generator/clock.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/text_out.h"

namespace vexal {

/// The TALLY's counters and sums of the reading.
struct TallySums {
  float records = 0.0f;        // one added for every record, excluded ones included
  std::uint32_t rejected = 0;  // records whose name equals an excluded name
  std::uint32_t resumes = 0;   // both printed as signed 32-bit numbers
  std::uint32_t timeinbank = 0;
  float msgs = 0.0f;
  float kbup = 0.0f;
  float kbdown = 0.0f;
  float calls = 0.0f;
  float filesup = 0.0f;
  float filesdown = 0.0f;

  /// Adds one record of the reading, with whether its name is excluded: an
  /// excluded record counts as a record and a rejected one, and in no sum.
  void Add(const Userrec& user, bool excluded);
};

struct TallyFigures {
  double mb_up = 0.0;
  double mb_down = 0.0;
  float avg_msgs = 0.0f;
  float avg_kbup = 0.0f;
  float avg_kbdown = 0.0f;
  float avg_calls = 0.0f;
  float avg_filesup = 0.0f;
  float avg_filesdown = 0.0f;
  double files_ratio = 0.0;
  double bytes_ratio = 0.0;
  double avg_timeinbank = 0.0;
  std::uint32_t kudos = 0;
};

TallyFigures ComputeTally(const TallySums& sums);

/// Writes the whole bulletin from the sums and logs its three progress lines.
void WriteTally(TextOut& out, TextOut& log, const TallySums& sums, const BulletinColors& colors,
                const ClockReading& when);

}  // namespace vexal
