/*
 * Pairs readings with base entries by name once their orders differ, using chains of equal names
 * built on first need.
 */
#include "generator/period_figures.h"

namespace vexal {

UserFigures PeriodFigures::NextOutOfPlace(std::size_t i, std::string_view name,
                                          const UserFigures& now) {
  if (in_place_) {
    in_place_ = false;
    IndexFrom(i);
  }
  const auto it = unpaired_.find(name);
  if (it == unpaired_.end() || it->second == kNone) return now;
  const std::uint32_t partner = it->second;
  // Moves the chain on, so that no base entry is paired twice.
  it->second = next_[partner - indexed_from_];
  return FiguresSince(now, base_.figures(partner));
}

void PeriodFigures::IndexFrom(std::size_t from) {
  if (from >= base_.size()) return;
  indexed_from_ = from;
  next_.assign(base_.size() - from, kNone);
  unpaired_.reserve(base_.size() - from);
  // Going backwards, each entry becomes its chain's head: places 5 and 8 of one name are handed
  // out as 5, then 8.
  for (std::size_t j = base_.size(); j-- > from;) {
    const auto [it, added] = unpaired_.try_emplace(base_.name(j), static_cast<std::uint32_t>(j));
    if (!added) {
      next_[j - from] = it->second;
      it->second = static_cast<std::uint32_t>(j);
    }
  }
}

}  // namespace vexal
