#include "generator/name_compare.h"

namespace vexal {

Exclusions::Exclusions(const Confrec& config) {
  for (std::size_t i = 0; i < kExcludedSlots; ++i) {
    slots_[i] = FieldText(config.excluded[i]);
    lengths_ |= std::uint32_t{1} << slots_[i].size();
  }
}

}  // namespace vexal
