/*
 * Keeps one row per points value in a map sorted best first, dropping the last row when a new one
 * overfills it.
 */
#include "generator/lists/list_selection.h"

#include <iterator>

namespace vexal {

ListSelection::ListSelection(ListBulletin list, int capacity) : list_(list), capacity_(capacity) {}

void ListSelection::Enter(const Userrec& user, std::int32_t points) {
  // Taken before the insertion, which changes the size: with capacity 5, a sixth key makes six
  // rows and the last goes.
  const bool full = rows_.size() == static_cast<std::size_t>(capacity_);
  const auto [at, placed] = rows_.try_emplace(KeyOf(points));
  if (!placed) return;  // an earlier user holds these points
  at->second = RowOf(user, points);
  if (full) rows_.erase(std::prev(rows_.end()));
  if (rows_.size() == static_cast<std::size_t>(capacity_)) {
    worst_key_ = std::prev(rows_.end())->first;
  }
}

}  // namespace vexal
