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
  // One walk down the tree: the first row held that is not better than the
  // newcomer is the row of the same points, if any, and otherwise where the
  // newcomer goes.
  const Rows::iterator at = rows_.lower_bound(key);
  if (at != rows_.end() && at->first == key) return nullptr;
  if (static_cast<long>(rows_.size()) < capacity_) {
    ListRow* row = &rows_.try_emplace(at, key)->second;
    NoteWorst();
    return row;
  }
  if (rows_.empty()) return nullptr;
  const Rows::iterator worst = std::prev(rows_.end());
  // The newcomer is better than the worst row, so it goes before it, or in
  // its place when no other row lies between.
  const Rows::iterator before = at == worst ? rows_.end() : at;
  Rows::node_type node = rows_.extract(worst);
  node.key() = key;
  ListRow* row = &rows_.insert(before, std::move(node))->second;
  NoteWorst();
  return row;
}

}  // namespace vexal
