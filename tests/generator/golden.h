// What the golden boards share: a run of the generator in-process at the
// moment that every golden file shows, the colours of the editor's chart, and
// the comparison of a run's outputs with a board's golden files under
// golden/<board>/. VEXAL_UPDATE_GOLDEN=1 in the environment makes the
// comparison rewrite the golden files instead, after a reviewed change.
#pragma once

#include <string>

#include "common/confrec.h"
#include "generator/clock.h"
#include "tests/support/files.h"

namespace vexal {

/// The moment that every golden file shows: 5 March 2026, 07:09.
inline constexpr ClockReading kGoldenTime{5, 3, 2026, 7, 9};

/// The four files a run writes: the three bulletins and the run log.
inline constexpr const char* kGoldenFiles[] = {"apex.ans", "dregs.ans", "tally.ans", "vexal.log"};

/// Colours from the editor's chart, one per slot.
void ChartColors(Confrec& c);

/// How an in-process run ended: its exit code and what it wrote on the console
/// and on standard error.
struct GoldenRun {
  int exit_code = -1;
  std::string console;
  std::string errors;
};

/// Runs the generator in-process on `dir`/board.cfg (with an extra argument,
/// which it ignores), the clock at kGoldenTime and the run log in `dir`.
GoldenRun RunAtGoldenTime(const testing::TempDir& dir);

/// The path of `file` among the golden files of `board`.
std::string GoldenPath(const std::string& board, const char* file);

/// Expects each of kGoldenFiles in `dir` to equal its golden file of `board`
/// byte for byte (or rewrites the golden files, see above).
void ExpectGoldenFiles(const std::string& board, const testing::TempDir& dir);

}  // namespace vexal
