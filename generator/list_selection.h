// The users a list bulletin shows, chosen in one pass over the user file. A
// list names at most `userstoshow` users, one per distinct points value, best
// first in the list's order (highest points for APEX, lowest for DREGS);
// of several users with the same points only the first in file order is
// listed. Because the whole list comes from one reading of the file, it is one
// consistent picture of the board even while the board rewrites the file: no
// user can appear twice and the rows are strictly ordered.
//
// Never listed are the values at or beyond the list's start bound:
// 2147483647 and -2147483648 in either list, and -2147483647 in DREGS.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>

#include "generator/list_writer.h"

namespace vexal {

class ListSelection {
 public:
  /// Keeps at most `capacity` users; a capacity of 0 or less keeps nobody.
  ListSelection(ListBulletin list, int capacity);

  /// The O(1) first test of a record: false when its points can never enter
  /// the list, being outside the bounds or no better than the worst user held
  /// while the list is full. A true answer may still meet a value already held.
  bool Wants(std::int32_t points) const {
    std::int32_t key = KeyOf(points);
    return key > worst_ && key < near_bound_;
  }

  /// For a record that Wants: the row to fill with its name and figures, or
  /// nullptr when an earlier user holds the same points. Once the list is full,
  /// the newcomer takes over the node of the worst user held, so no memory is
  /// allocated. That value can never come back: the worst only improves.
  ListRow* Place(std::int32_t points);

  /// The rows kept, best first.
  template <typename Visit>
  void ForEachBestFirst(Visit&& visit) const {
    for (const auto& [key, row] : rows_) visit(row);
  }

 private:
  /// Points turned into a key that grows with the list's preference. The
  /// bottom list uses the bitwise complement, -points - 1, which reverses the
  /// order without overflow; it is taken as an exclusive or with all ones.
  std::int32_t KeyOf(std::int32_t points) const { return points ^ flip_; }

  using Rows = std::map<std::int32_t, ListRow, std::greater<std::int32_t>>;

  void NoteWorst() {
    if (static_cast<long>(rows_.size()) == capacity_) worst_ = std::prev(rows_.end())->first;
  }

  std::int32_t flip_;  // 0 for the top list, -1 (all ones) for the bottom list
  long capacity_;
  /// Keys from this one on are never listed: that of 2147483647 points in
  /// APEX, those of -2147483647 and -2147483648 in DREGS.
  std::int32_t near_bound_;
  /// A record must beat this key: while the list has room, the lowest key
  /// (-2147483648 points in APEX, 2147483647 in DREGS, never listed), then the
  /// key of the worst user held.
  std::int32_t worst_;
  Rows rows_;
};

}  // namespace vexal
