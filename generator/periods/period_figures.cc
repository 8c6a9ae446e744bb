#include "generator/periods/period_figures.h"

namespace vexal {

UserFigures PeriodFigures::NextOutOfPlace(std::string_view name, const UserFigures& now) {
  if (in_place_) {
    in_place_ = false;
    IndexTheRest();
  }
  const auto it = unpaired_.find(name);
  if (it == unpaired_.end() || it->second == kNone) return now;
  const std::uint32_t partner = it->second;
  it->second = next_[partner];
  return FiguresSince(now, base_.EntryAt(left_[partner]).figures);
}

void PeriodFigures::IndexTheRest() {
  for (std::size_t at = at_; at < base_.end(); at = base_.After(at)) left_.push_back(at);
  next_.assign(left_.size(), kNone);
  unpaired_.reserve(left_.size());
  for (std::size_t j = left_.size(); j-- > 0;) {
    const auto [it, added] =
        unpaired_.try_emplace(base_.EntryAt(left_[j]).name, static_cast<std::uint32_t>(j));
    if (!added) {
      next_[j] = it->second;
      it->second = static_cast<std::uint32_t>(j);
    }
  }
}

}  // namespace vexal
