#include "generator/periods/period_figures.h"

namespace vexal {

UserFigures PeriodFigures::NextOutOfPlace(std::string_view name, const UserFigures& now) {
  // The partner is the first entry of the name not paired yet: one passed
  // over, or else the first of the name from at_ on.
  std::optional<SnapshotEntry> partner = passed_.Take(name);
  if (!partner) partner = TakeAhead(name);
  return partner ? FiguresSince(now, partner->figures) : now;
}

std::optional<SnapshotEntry> PeriodFigures::TakeAhead(std::string_view name) {
  std::size_t at = at_;
  for (int looked = 0; looked < kNear && at < base_.end(); ++looked, at = base_.After(at)) {
    const SnapshotEntry entry = base_.EntryAt(at);
    if (entry.name != name) continue;
    for (; at_ < at; at_ = base_.After(at_)) passed_.Add(at_);
    at_ = base_.After(at);
    return entry;
  }
  if (at == base_.end()) return std::nullopt;  // none of the name is left
  // Not near: all the entries left are passed over, and found by name.
  passed_.Reserve(base_.size());
  for (; at_ < base_.end(); at_ = base_.After(at_)) passed_.Add(at_);
  return passed_.Take(name);
}

}  // namespace vexal
