// The rules of the bulletins: lines of the CP437 horizontal line byte \xc4,
// 79 of them in the list bulletins and 76 in the TALLY.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "generator/text_out.h"

namespace vexal {

inline constexpr std::size_t kListRuleWidth = 79;
inline constexpr std::size_t kTallyRuleWidth = 76;

/// `width` rule bytes.
std::string RuleOf(std::size_t width);

/// A line of its own: `color`, `width` rule bytes and the end of the line.
void WriteRuleLine(TextOut& out, const char* color, std::size_t width);

}  // namespace vexal
