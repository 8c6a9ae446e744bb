// The exit codes that both programs share: 0 when the run did its work, 99
// when it ended on a failure that it reported.
#pragma once

namespace vexal {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 99;

}  // namespace vexal
