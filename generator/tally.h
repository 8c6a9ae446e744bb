// The TALLY bulletin: board-wide totals, averages per counted user, two
// download-to-upload ratios, the average time in bank, the number of resumes
// and one Kudos score, all from a single pass over the user file. The sums are
// single-precision and rounded after every addition; the figures derived from
// them are worked out in double precision. A figure whose divisor is zero is 0.
#pragma once

#include <cstdint>

#include "common/confrec.h"
#include "generator/bulletin_colors.h"
#include "generator/clock.h"
#include "generator/text_out.h"
#include "generator/user_scan.h"
#include "generator/userrec.h"

namespace vexal {

struct TallySums {
  float records = 0.0f;        // every whole record, excluded ones included
  std::uint32_t rejected = 0;  // records whose name equals an excluded name
  std::uint32_t resumes = 0;   // both printed as signed 32-bit numbers
  std::uint32_t timeinbank = 0;
  float msgs = 0.0f;
  float kbup = 0.0f;
  float kbdown = 0.0f;
  float calls = 0.0f;
  float filesup = 0.0f;
  float filesdown = 0.0f;

  /// Adds one counted (not excluded) user.
  void Add(const Userrec& user);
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

/// The single-precision sum of `n` times 1.0f, added one at a time: exactly n
/// up to 2^24, and 2^24 for every larger n (2^24 + 1 rounds back to 2^24,
/// ties to even, so the sum stops growing there).
float RecordCountSum(std::uint32_t n);

/// Makes the pass over `scan` and returns its sums.
TallySums SumUsers(UserScan& scan, const Confrec& config);

/// Writes the whole bulletin from the sums and logs its three progress lines.
void WriteTally(TextOut& out, TextOut& log, const TallySums& sums, const BulletinColors& colors,
                const ClockReading& when);

}  // namespace vexal
