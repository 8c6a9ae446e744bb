/*
 * Exclusions keeps views of the configured names and compares a name with each through NamesEqual,
 * which folds both sides byte by byte.
 */
#include "generator/board/name_compare.h"

#include <cstddef>

namespace vexal {
namespace {

unsigned char Folded(char c) {
  // Where char is signed, bytes above 127 would be negative; unsigned, 'Q' gives 81 - 65 + 97 =
  // 113, 'q'.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

Exclusions::Exclusions(const Confrec& config) {
  for (std::size_t i = 0; i < kExcludedSlots; ++i) slots_[i] = FieldText(config.excluded[i]);
}

bool Exclusions::Matches(std::string_view name) const {
  for (std::string_view slot : slots_) {
    if (NamesEqual(name, slot)) return true;
  }
  return false;
}

}  // namespace vexal
