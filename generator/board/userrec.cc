#include "generator/board/userrec.h"

namespace vexal {

std::optional<UserrecLayout> LayoutTheFileFitsInstead(std::uint64_t file_size,
                                                      UserrecLayout configured) {
  const UserrecLayout other =
      configured == UserrecLayout::kOlder ? UserrecLayout::kCurrent : UserrecLayout::kOlder;
  const std::uint64_t other_size = RecordSizeOf(other);
  // A file that is a whole number of records of both sizes (0 among them) is
  // taken as configured.
  if (file_size % RecordSizeOf(configured) != 0 && file_size % other_size == 0) return other;
  return std::nullopt;
}

}  // namespace vexal
