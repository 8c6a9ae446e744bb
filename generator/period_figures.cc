#include "generator/period_figures.h"

#include <string_view>
#include <unordered_map>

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

PeriodFigures::PeriodFigures(const Snapshot& reading, const Snapshot& base)
    : reading_(reading), base_(base) {
  // A board adds users at the end of its file and seldom moves one, so the
  // two mostly hold the same names record by record from the start. While
  // they do, each record pairs with the one at its own place: a name's k-th
  // record in one is then its k-th in the other. After the first place where
  // they differ, a name's records that are left pair off in file order too.
  while (same_ < reading.size() && same_ < base.size() && reading.name(same_) == base.name(same_)) {
    ++same_;
  }
  if (same_ == reading.size()) return;
  partner_.assign(reading.size() - same_, kNewUser);

  // The base's records left of each name as a chain in file order: `unpaired`
  // holds the first record of a name that is not paired yet, `next` the
  // record of the same name after each one.
  std::unordered_map<std::string_view, std::uint32_t> unpaired;
  unpaired.reserve(base.size() - same_);
  std::vector<std::uint32_t> next(base.size(), kNewUser);
  for (std::size_t j = base.size(); j-- > same_;) {
    auto [it, added] = unpaired.try_emplace(base.name(j), static_cast<std::uint32_t>(j));
    if (!added) {
      next[j] = it->second;
      it->second = static_cast<std::uint32_t>(j);
    }
  }
  for (std::size_t i = same_; i < reading.size(); ++i) {
    auto it = unpaired.find(reading.name(i));
    if (it == unpaired.end() || it->second == kNewUser) continue;
    partner_[i - same_] = it->second;
    it->second = next[it->second];
  }
}

UserFigures PeriodFigures::operator[](std::size_t i) const {
  const UserFigures now = reading_.figures(i);
  if (i < same_) return Since(now, base_.figures(i));
  const std::uint32_t partner = partner_[i - same_];
  return partner == kNewUser ? now : Since(now, base_.figures(partner));
}

bool AnyActivity(const UserFigures& f) {
  return f.calls > 0 || f.msgsleft > 0 || f.filesup > 0 || f.filesdown > 0 || f.kbup > 0 ||
         f.kbdown > 0;
}

}  // namespace vexal
