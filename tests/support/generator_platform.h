// Test support: the surroundings of an in-process run of the generator, for
// tests and the generator's fuzz target. The run log lies at a given path,
// what the run writes on its console and on standard error is kept, and the
// clock shows a given moment, moving on by `minutes_per_read` at every read
// so that a test can tell the readings apart.
#pragma once

#include <string>

#include "generator/clock.h"
#include "generator/run.h"

namespace vexal::testing {

class RecordedPlatform {
 public:
  RecordedPlatform(std::string log_path, ClockReading time);
  RecordedPlatform(const RecordedPlatform&) = delete;
  RecordedPlatform& operator=(const RecordedPlatform&) = delete;

  /// What RunGenerator takes; it refers to this object.
  GeneratorPlatform platform;
  /// 0: every reading shows the same moment.
  int minutes_per_read = 0;
  /// The number of clock readings so far.
  int clock_reads = 0;
  std::string console;
  std::string errors;

 private:
  ClockReading time_;
};

}  // namespace vexal::testing
