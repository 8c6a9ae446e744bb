// The credit text of the bulletins.
#pragma once

#include <string_view>

namespace vexal {

/// Follows the version and a blank in the title line of each bulletin. Kept
/// short enough that the longest title line (21 blanks, "DREGS v", the
/// version, a blank, this text and 21 blanks) stays within 79 columns, so no
/// caller's 80-column terminal wraps it.
inline constexpr char kCredit[] = "by VEXAL bulletins";

}  // namespace vexal
