// The users a list bulletin shows, chosen as the run's reading goes by. A
// list names at most `userstoshow` users, one per distinct points value, best
// first in the list's order (highest points for APEX, lowest for DREGS); of
// several users with the same points only the first in file order is listed.
// Because the whole list comes from one reading, no user can appear twice and
// the rows are strictly ordered.
//
// Never listed are the values at or beyond the list's start bound:
// 2147483647 and -2147483648 in either list, and -2147483647 in DREGS.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "generator/board/name_compare.h"
#include "generator/board/userrec.h"
#include "generator/lists/list_bulletin.h"

namespace vexal {

class ListSelection {
 public:
  /// Keeps at most `capacity` users; a capacity of 0 or less keeps nobody.
  ListSelection(ListBulletin list, int capacity);

  ListBulletin list() const { return list_; }
  /// The counters of the records offered so far.
  ListCounts counts() const { return counts_; }

  /// Offers one record of the reading, with whether its name is excluded and
  /// its points. The record is counted. Unless the list passes over its name
  /// or it is excluded, it takes a row when its points are listable, held by
  /// no earlier user, and the list has room or they beat the worst row held,
  /// which then leaves the list.
  void Offer(const Userrec& user, bool excluded, std::int32_t points) {
    ++counts_.total;
    if (skips_builtin_name(list_) && NamesEqual(user.username, kDregsBuiltinName)) return;
    if (excluded) {
      ++counts_.rejected;
      return;
    }
    if (CanEnter(KeyOf(points))) Enter(user, points);
  }

  /// The rows kept, best first.
  template <typename Visit>
  void ForEachBestFirst(Visit&& visit) const {
    for (const auto& [key, row] : rows_) visit(row);
  }

 private:
  /// Points turned into a key that grows with the list's preference. The
  /// bottom list uses the bitwise complement, -points - 1, which reverses the
  /// order without overflow.
  std::int32_t KeyOf(std::int32_t points) const {
    return list_ == ListBulletin::kDregs ? ~points : points;
  }

  /// Whether a row of `key` may enter: listable, and room for it or better
  /// than the worst row held.
  bool CanEnter(std::int32_t key) const {
    if (capacity_ <= 0 || !Listable(key)) return false;
    return rows_.size() < static_cast<std::size_t>(capacity_) || key > worst_key_;
  }

  static constexpr std::int32_t kMinKey = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t kMaxKey = std::numeric_limits<std::int32_t>::max();

  /// Whether a key lies strictly between the list's start bounds. The key of
  /// -2147483648 points in APEX and of 2147483647 in DREGS is kMinKey; from
  /// kMaxKey on lie 2147483647 points in APEX, and -2147483647 (kMaxKey - 1)
  /// and -2147483648 in DREGS.
  bool Listable(std::int32_t key) const {
    return key > kMinKey && key < (list_ == ListBulletin::kDregs ? kMaxKey - 1 : kMaxKey);
  }

  /// Gives `user` the row of its points unless an earlier user holds them;
  /// a full list then lets its worst row go. Precondition: CanEnter.
  void Enter(const Userrec& user, std::int32_t points);

  ListBulletin list_;
  int capacity_;
  ListCounts counts_;
  /// The rows by key, best first.
  std::map<std::int32_t, ListRow, std::greater<std::int32_t>> rows_;
  /// The key of the last row, kept at hand once the list is full, so that an
  /// offer that cannot enter is refused without a walk of the tree.
  std::int32_t worst_key_ = 0;
};

}  // namespace vexal
