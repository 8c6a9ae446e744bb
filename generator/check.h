// vexal --check CFGFILE: the dry run. It goes through a run up to the point
// where the run would write its first bulletin, taking the run's own steps
// (run_steps.h) in their dry-run mode, and writes nothing: no bulletin, no
// temporary file, no snapshot, no folder and no log line, and it removes
// nothing. It reads what the run reads (the configuration, the whole user
// file, the snapshot folder's listing), refuses every path and folder that
// the run refuses, opens and locks each existing bulletin and page as the run
// would and lets it go again, and checks that every folder the run would
// write in (or make) may be written. On standard output it names every file that the
// run would read or write, a line each ("read PATH (what)", "write PATH
// (what)", ...); on standard error it says every problem in the run's own
// words: the console message and the "vexal: PATH: REASON" line of the
// failure that would end the run, and the warnings without "* ".
#pragma once

#include <span>
#include <string>

#include "generator/platform.h"

namespace vexal {

/// Runs the dry run on the configuration named by `args[0]` (the arguments
/// after --check), with the log path, clock and streams of `platform`.
/// Returns kExitSuccess when a run would succeed, kExitFailure when it would
/// fail or no configuration is named.
int RunCheck(std::span<const std::string> args, const GeneratorPlatform& platform);

}  // namespace vexal
