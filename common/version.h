// The version of both programs: in the generator's run log and in the title
// line of every bulletin, and in what --version prints.
#pragma once

namespace vexal {

inline constexpr char kVersion[] = "1.0beta";

}  // namespace vexal
