// How user names are compared: the letters A to Z are folded to a to z, every
// other byte (digits, blanks, punctuation, CP437 letters above 127) must match
// as stored, and the names must have the same length. Nothing is trimmed.
#pragma once

#include <array>
#include <string_view>

#include "common/confrec.h"

namespace vexal {

bool NamesEqual(std::string_view a, std::string_view b);

/// The five excluded names of the configuration. An empty slot is a name like
/// any other: it equals only an empty user name.
class Exclusions {
 public:
  /// The slots point into `config`, which must outlive this.
  explicit Exclusions(const Confrec& config);

  /// True when `name` equals at least one slot.
  bool Matches(std::string_view name) const;

 private:
  std::array<std::string_view, kExcludedSlots> slots_;
};

}  // namespace vexal
