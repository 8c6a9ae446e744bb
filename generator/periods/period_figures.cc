#include "generator/periods/period_figures.h"

#include <optional>

namespace vexal {

UserFigures PeriodFigures::NextOutOfPlace(std::string_view name, const UserFigures& now) {
  if (in_place_) {
    in_place_ = false;
    rest_.Reserve(base_.size());
    for (; at_ < base_.end(); at_ = base_.After(at_)) rest_.Add(at_);
  }
  const std::optional<SnapshotEntry> partner = rest_.Take(name);
  return partner ? FiguresSince(now, partner->figures) : now;
}

}  // namespace vexal
