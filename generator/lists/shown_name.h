// How a bulletin shows a user's name in a row's name cell: the name up to its
// NUL, if it holds one, at most 22 bytes of it, with every control byte (0x01
// to 0x1F and 0x7F) shown as '?', so that a name cannot send escape sequences
// to the callers' terminals. The cell is that text padded with blanks to 23
// columns. APEX, DREGS, WEEK and MONTH and the FIVES tables show names so.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vexal {

/// The most bytes of a name that a name cell shows.
inline constexpr std::size_t kNameShownBytes = 22;
/// The width of a name cell.
inline constexpr std::size_t kNameCellWidth = 23;

/// The text that a name cell shows of a name.
class ShownName {
 public:
  explicit ShownName(std::string_view name);

  std::string_view text() const { return {bytes_.data(), size_}; }
  /// The text ending with a NUL, for a "%s".
  const char* c_str() const { return bytes_.data(); }

 private:
  std::array<char, kNameShownBytes + 1> bytes_;
  std::size_t size_;
};

}  // namespace vexal
