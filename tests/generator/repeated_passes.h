// The old way of building a list, kept as an oracle for the tests only: one
// pass over the board per row, each choosing the best user whose points lie
// strictly beyond those of the previous row (the first in file order among
// equals); a pass that chooses nobody ends the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "generator/lists/list_bulletin.h"

namespace vexal::testing {

/// The file positions of the users listed, in row order, for a board whose
/// listable users have `points` in file order.
std::vector<std::size_t> RepeatedPassesOrder(std::span<const std::int32_t> points,
                                             ListBulletin list, int userstoshow);

}  // namespace vexal::testing
