// What a run of the generator takes from its surroundings, and the one option
// that asks for a dry run instead of a run. The run (run.h) and the dry run
// (check.h) both take a GeneratorPlatform, so that tests and fuzzers can drive
// either in-process; neither includes the other for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "generator/clock.h"

namespace vexal {

/// The first argument that asks for the dry run, `vexal --check CFGFILE`.
inline constexpr char kCheckOption[] = "--check";

struct GeneratorPlatform {
  /// Read at the start of the run, when the DREGS list begins and when the
  /// TALLY bulletin begins.
  std::function<ClockReading()> clock;
  /// Path of the run log (see generator/log_path.h).
  std::string log_path;
  /// Receives the console messages of a failed run ("\n" line ends).
  std::function<void(std::string_view)> console;
  /// Standard error: receives a run's warnings, the system's reason for a
  /// failure, and the refusal of an unknown option ("\n" line ends).
  std::function<void(std::string_view)> errors;
};

}  // namespace vexal
