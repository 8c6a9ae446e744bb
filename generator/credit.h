// The credit text of the bulletins.
#pragma once

namespace vexal {

/// Follows the version and a blank in the title line of each bulletin.
inline constexpr char kCredit[] = "by the VEXAL bulletin works";

}  // namespace vexal
