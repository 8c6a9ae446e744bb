#include "generator/list_selection.h"

#include <iterator>
#include <limits>

#include "generator/name_compare.h"

namespace vexal {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

/// Whether a key lies strictly between the list's start bounds. The key of
/// -2147483648 points in APEX and of 2147483647 in DREGS is kMin; from kMax
/// on lie 2147483647 points in APEX, and -2147483647 (kMax - 1) and
/// -2147483648 in DREGS.
bool Listable(ListBulletin list, std::int32_t key) {
  return key > kMin && key < (list == ListBulletin::kDregs ? kMax - 1 : kMax);
}

}  // namespace

ListSelection::ListSelection(ListBulletin list, int capacity) : list_(list), capacity_(capacity) {}

void ListSelection::Offer(const Userrec& user, bool excluded, std::int32_t points) {
  ++counts_.total;
  if (skips_builtin_name(list_) && NamesEqual(user.username, kDregsBuiltinName)) return;
  if (excluded) {
    ++counts_.rejected;
    return;
  }
  const std::int32_t key = KeyOf(points);
  if (capacity_ <= 0 || !Listable(list_, key)) return;
  const bool full = rows_.size() == static_cast<std::size_t>(capacity_);
  if (full && key <= worst_key_) return;
  const auto [at, placed] = rows_.try_emplace(key);
  if (!placed) return;  // an earlier user holds these points
  at->second = RowOf(user, points);
  if (full) rows_.erase(std::prev(rows_.end()));
  if (rows_.size() == static_cast<std::size_t>(capacity_))
    worst_key_ = std::prev(rows_.end())->first;
}

}  // namespace vexal
