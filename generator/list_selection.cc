#include "generator/list_selection.h"

#include <limits>
#include <utility>

namespace vexal {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

ListSelection::ListSelection(ListBulletin list, int capacity)
    : flip_(list == ListBulletin::kDregs ? -1 : 0),
      capacity_(capacity),
      // ~(-2147483647) is kMax - 1: DREGS never lists -2147483647 or below.
      near_bound_(list == ListBulletin::kDregs ? kMax - 1 : kMax),
      worst_(capacity > 0 ? kMin : kMax) {}

ListRow* ListSelection::Place(std::int32_t points) {
  const std::int32_t key = KeyOf(points);
  if (static_cast<long>(rows_.size()) < capacity_) {
    auto [at, added] = rows_.try_emplace(key);
    if (!added) return nullptr;
    NoteWorst();
    return &at->second;
  }
  if (rows_.empty() || rows_.contains(key)) return nullptr;
  Rows::node_type node = rows_.extract(std::prev(rows_.end()));
  node.key() = key;
  ListRow* row = &rows_.insert(std::move(node)).position->second;
  NoteWorst();
  return row;
}

}  // namespace vexal
