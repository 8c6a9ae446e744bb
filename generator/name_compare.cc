#include "generator/name_compare.h"

namespace vexal {
namespace {

constexpr unsigned char FoldAsciiLetter(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiLetter(static_cast<unsigned char>(a[i])) !=
        FoldAsciiLetter(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

Exclusions::Exclusions(const Confrec& config) {
  for (std::size_t i = 0; i < kExcludedSlots; ++i) slots_[i] = FieldText(config.excluded[i]);
}

}  // namespace vexal
