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
#include <map>

#include "generator/list_bulletin.h"
#include "generator/userrec.h"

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
  void Offer(const Userrec& user, bool excluded, std::int32_t points);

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
