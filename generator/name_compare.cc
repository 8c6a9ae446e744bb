/*
 * Sorts the configured excluded names by first byte into bit masks of their lengths, so that
 * Matches reaches the full comparison here for few records.
 */
#include "generator/name_compare.h"

namespace vexal {

Exclusions::Exclusions(const Confrec& config) {
  for (std::size_t i = 0; i < kExcludedSlots; ++i) {
    slots_[i] = FieldText(config.excluded[i]);
    const std::uint32_t length_bit = std::uint32_t{1} << slots_[i].size();
    if (slots_[i].empty()) {
      // Size 0 sets bit 0, under the NUL that begins an empty field.
      lengths_by_first_byte_[0] |= length_bit;
      continue;
    }
    // A letter A to Z starts names in either case; any other byte only itself.
    const auto first = static_cast<unsigned char>(slots_[i][0]);
    lengths_by_first_byte_[first] |= length_bit;
    // A slot "Bob" sets bit 3 under both 'B' and 'b', as NamesEqual folds case.
    if (first >= 'A' && first <= 'Z') lengths_by_first_byte_[first - 'A' + 'a'] |= length_bit;
    if (first >= 'a' && first <= 'z') lengths_by_first_byte_[first - 'a' + 'A'] |= length_bit;
  }
}

bool Exclusions::SlotOfLengthMatches(NameField field, std::size_t length) const {
  const std::string_view name(reinterpret_cast<const char*>(field.bytes()), length);
  for (std::string_view slot : slots_) {
    if (slot.size() == length && NamesEqual(name, slot)) return true;
  }
  return false;
}

}  // namespace vexal
