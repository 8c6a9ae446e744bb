// One whole run of the bulletin generator: reads the configuration named by the
// first argument, writes the APEX, DREGS and TALLY bulletins and appends its
// block to the run log. The few things a run takes from its surroundings (the
// clock, where the log lies, where console messages go) come in through
// GeneratorPlatform, so that tests and fuzzers can drive a run in-process.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/exit_codes.h"
#include "generator/clock.h"

namespace vexal {

struct GeneratorPlatform {
  /// Read at the start of the run, when the DREGS list begins and when the
  /// TALLY bulletin begins.
  std::function<ClockReading()> clock;
  /// Full path of the run log, "vexal.log" in the program's directory.
  std::string log_path;
  /// Receives the console messages of a failed run ("\n" line ends).
  std::function<void(std::string_view)> console;
};

/// Runs the generator with `args`, the command-line arguments after the program
/// name. Returns kExitSuccess when all three bulletins were written, otherwise
/// kExitFailure after the console message and the log line of the failure.
/// A first argument of exactly "--help" or "--version" sends the usage or the
/// program's name and version to the console instead and returns
/// kExitSuccess; the clock is not read and no file, the log included, is
/// touched.
int RunGenerator(std::span<const std::string> args, const GeneratorPlatform& platform);

}  // namespace vexal
