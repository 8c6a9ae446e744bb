// One whole run of the bulletin generator: reads the configuration named by the
// first argument, writes the APEX, DREGS and TALLY bulletins and appends its
// block to the run log. The few things a run takes from its surroundings (the
// clock, where the log lies, where console and standard-error lines go) come in
// through GeneratorPlatform (platform.h), so that tests and fuzzers can drive a
// run in-process.
#pragma once

#include <span>
#include <string>

#include "common/exit_codes.h"
#include "generator/platform.h"

namespace vexal {

/// Runs the generator with `args`, the command-line arguments after the program
/// name. Returns kExitSuccess when every bulletin the configuration names (APEX,
/// DREGS and TALLY, and WEEK and MONTH when set) was written, otherwise
/// kExitFailure after the console message and the log line of the failure,
/// and then, when there is a reason to give (a file that cannot be opened,
/// read or written, that another process holds locked, or that a bulletin
/// may not be; a file that is no configuration; a user file of the other
/// record size; memory that ran out), one line on `errors`, mostly
/// "vexal: PATH: REASON". Every bulletin is then as it was or complete and
/// new. A warning of the run goes to the log and
/// to `errors`.
/// A first argument "--help" or "-h", or "--version" or "-V", sends the usage
/// or the program's name and version to the console instead and returns
/// kExitSuccess; any other first argument that begins with "-" is refused on
/// `errors` with kExitFailure. In these cases the clock is not read and no
/// file, the log included, is touched.
int RunGenerator(std::span<const std::string> args, const GeneratorPlatform& platform);

}  // namespace vexal
