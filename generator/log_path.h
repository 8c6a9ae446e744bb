// Where a run's log lies: "vexal.log" in the folder of the configuration
// file, which is the board's own folder however vexal was installed, or the
// path that VEXAL_LOG names. No run writes beside the executable.
#pragma once

#include <span>
#include <string>

namespace vexal {

/// The log file's name in the configuration file's folder.
inline constexpr char kLogName[] = "vexal.log";

/// The run log's path: `vexal_log` (the value of VEXAL_LOG) when it is set and
/// not empty; otherwise "vexal.log" in the folder of args[0], the
/// configuration file, or of args[1] after --check (the current folder when
/// that path has no '/'). Without an argument, "vexal.log" in the current
/// folder.
std::string RunLogPath(const char* vexal_log, std::span<const std::string> args);

}  // namespace vexal
