// How user names are compared: the letters A to Z are folded to a to z, every
// other byte (digits, blanks, punctuation, CP437 letters above 127) must match
// as stored, and the names must have the same length. Nothing is trimmed.
#pragma once

#include <array>
#include <string_view>

#include "common/confrec.h"

namespace vexal {

/// Inline: the DREGS passes test every record against the built-in name.
inline bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

/// The five excluded names of the configuration, tested in slot order. An empty
/// slot is a name like any other: it equals only an empty user name.
class Exclusions {
 public:
  explicit Exclusions(const Confrec& config);

  /// True when `name` equals at least one slot.
  bool Matches(std::string_view name) const {
    for (std::string_view slot : slots_) {
      if (NamesEqual(slot, name)) return true;
    }
    return false;
  }

 private:
  std::array<std::string_view, kExcludedSlots> slots_;
};

}  // namespace vexal
