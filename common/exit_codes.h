// The exit codes that both programs share: 0 when the run did its work, 99
// when it ended on a failure that it reported; and the editor's 1, when its
// command line names no configuration file.
#pragma once

namespace vexal {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 99;
inline constexpr int kExitUsage = 1;

}  // namespace vexal
