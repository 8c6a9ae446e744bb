// The eleven colour slots of the record, chosen by number from a chart of
// thirty ANSI renditions: one slot at a time from the colour menu, or all
// eleven in order at the end of the walk-through of a new file.
#pragma once

#include <string_view>

#include "editor/session.h"

namespace vexal {

/// The sequence that chart number `number` stores: the chart's rendition for
/// 1 to 30, the empty string for 31 (no colour). Precondition: 1..31.
std::string_view ChartSequence(int number);

/// The colour menu: shows the eleven slots and lets one be chosen again,
/// until key 0.
Flow RunColorMenu(Session& session);

/// The colour pass of the walk-through: the warning about the ANSI driver, then
/// slots 1 to 11 in order, then the completion message.
Flow RunColorPass(Session& session);

}  // namespace vexal
