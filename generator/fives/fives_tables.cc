/*
 * Keeps a table sorted by inserting each entering record in its place.
 */
#include "generator/fives/fives_tables.h"

#include <algorithm>

namespace vexal {

void FivesTable::Enter(std::string_view name, std::uint32_t figure) {
  std::size_t at = 0;
  while (at < size_ && rows_[at].figure >= figure) ++at;
  if (size_ < kRows) ++size_;
  // In a full table of 9, 7, 7, 5, 3 a new 7 gets `at` 3: the 5 moves down over the 3, and the bar
  // becomes 5.
  std::move_backward(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                     rows_.begin() + static_cast<std::ptrdiff_t>(size_ - 1),
                     rows_.begin() + static_cast<std::ptrdiff_t>(size_));
  FivesRow& row = rows_[at];
  row.name_size = std::min(name.size(), row.name_bytes.size());
  std::copy_n(name.data(), row.name_size, row.name_bytes.data());
  row.figure = figure;
  if (size_ == kRows) bar_ = rows_[kRows - 1].figure;
}

}  // namespace vexal
