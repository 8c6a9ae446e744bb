#include "generator/name_compare.h"

#include <algorithm>

namespace vexal {

Exclusions::Exclusions(const Confrec& config) {
  for (std::size_t i = 0; i < kExcludedSlots; ++i) {
    slots_[i] = FieldText(config.excluded[i]);
    const std::size_t length = slots_[i].size();
    auto end = lengths_.begin() + distinct_lengths_;
    if (std::find(lengths_.begin(), end, length) == end) lengths_[distinct_lengths_++] = length;
  }
}

}  // namespace vexal
