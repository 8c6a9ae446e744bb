// How user names are compared: the letters A to Z are folded to a to z, every
// other byte (digits, blanks, punctuation, CP437 letters above 127) must match
// as stored, and the names must have the same length. Nothing is trimmed.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/confrec.h"
#include "generator/userrec.h"

namespace vexal {

/// Inline: the DREGS pass tests every record against the built-in name.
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

/// Whether the name in `field` is exactly `length` bytes long: it fills the
/// field, or its NUL comes right after those bytes. One byte decides it.
inline bool NameHasLength(NameField field, std::size_t length) {
  if (length > field.width()) return false;
  return length == field.width() || field.bytes()[length] == 0;
}

/// Whether the name in `field` equals `name`, decided without finding the end
/// of the field's name: only a name as long as `name` can equal it. `name`
/// must hold no NUL.
inline bool NameFieldEquals(NameField field, std::string_view name) {
  return NameHasLength(field, name.size()) &&
         NamesEqual(std::string_view(reinterpret_cast<const char*>(field.bytes()), name.size()),
                    name);
}

/// The five excluded names of the configuration. An empty slot is a name like
/// any other: it equals only an empty user name.
class Exclusions {
 public:
  explicit Exclusions(const Confrec& config);

  /// True when the name in `field` equals at least one slot. A name can equal
  /// only slots that start with its first byte (up to case) and are as long as
  /// itself, so most records are decided by their first byte and, when that
  /// starts a slot, one byte for each length of such slots. Inline: every pass
  /// tests every record.
  bool Matches(NameField field) const {
    for (std::uint32_t lengths = lengths_by_first_byte_[field.bytes()[0]]; lengths != 0;
         lengths &= lengths - 1) {
      const auto length = static_cast<std::size_t>(std::countr_zero(lengths));
      if (NameHasLength(field, length) && SlotOfLengthMatches(field, length)) return true;
    }
    return false;
  }

 private:
  /// Whether a slot `length` bytes long equals the first `length` bytes of
  /// `field`. Out of line: few records get this far.
  bool SlotOfLengthMatches(NameField field, std::size_t length) const;

  static_assert(kExcludedWidth < 32, "every slot length has its bit");

  std::array<std::string_view, kExcludedSlots> slots_;
  /// For each first byte of a name, bit L is set when some slot L bytes long
  /// can equal a name starting with that byte. An empty name starts with its
  /// NUL, so the entry of byte 0 holds the empty slots.
  std::array<std::uint32_t, 256> lengths_by_first_byte_{};
};

}  // namespace vexal
