#include "generator/period_figures.h"

namespace vexal {
namespace {

std::uint32_t Since(std::uint32_t now, std::uint32_t then) { return now < then ? now : now - then; }

UserFigures Since(const UserFigures& now, const UserFigures& then) {
  return {.calls = Since(now.calls, then.calls),
          .msgsleft = Since(now.msgsleft, then.msgsleft),
          .filesup = Since(now.filesup, then.filesup),
          .filesdown = Since(now.filesdown, then.filesdown),
          .kbup = Since(now.kbup, then.kbup),
          .kbdown = Since(now.kbdown, then.kbdown)};
}

}  // namespace

UserFigures PeriodFigures::Next(std::string_view name, const UserFigures& now) {
  const std::size_t i = offered_++;
  if (in_place_) {
    if (i < base_.size() && base_.name(i) == name) return Since(now, base_.figures(i));
    in_place_ = false;
    IndexFrom(i);
  }
  const auto it = unpaired_.find(name);
  if (it == unpaired_.end() || it->second == kNone) return now;
  const std::uint32_t partner = it->second;
  it->second = next_[partner - indexed_from_];
  return Since(now, base_.figures(partner));
}

void PeriodFigures::IndexFrom(std::size_t from) {
  if (from >= base_.size()) return;
  indexed_from_ = from;
  next_.assign(base_.size() - from, kNone);
  unpaired_.reserve(base_.size() - from);
  for (std::size_t j = base_.size(); j-- > from;) {
    const auto [it, added] = unpaired_.try_emplace(base_.name(j), static_cast<std::uint32_t>(j));
    if (!added) {
      next_[j - from] = it->second;
      it->second = static_cast<std::uint32_t>(j);
    }
  }
}

bool AnyActivity(const UserFigures& f) {
  return f.calls > 0 || f.msgsleft > 0 || f.filesup > 0 || f.filesdown > 0 || f.kbup > 0 ||
         f.kbdown > 0;
}

}  // namespace vexal
