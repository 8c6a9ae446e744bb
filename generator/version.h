// Texts that name the program in the run log and in every bulletin's title.
#pragma once

#include "common/version.h"

namespace vexal {
/// Follows the version and a blank in the title line of each bulletin.
inline constexpr char kCredit[] = "by the VEXAL bulletin works";

}  // namespace vexal
