// Test support: the lines of a bulletin or a log made easy to compare.
#pragma once

#include <string>
#include <string_view>

namespace vexal::testing {

/// `text` with each CR LF turned into LF.
std::string Unix(std::string_view text);

/// `line` without its escape sequences (ESC up to and including the next "m").
std::string Plain(std::string_view line);

/// The totals line of a list bulletin ("Total users ..." or, in WEEK and
/// MONTH, "Active users ...") without its escapes, or "" when it has none.
std::string TotalsOf(std::string_view bulletin);

}  // namespace vexal::testing
