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
    : reading_(reading), base_(base), partner_(reading.size(), kNewUser) {
  // A board adds users at the end of its file and seldom moves one, so the
  // two mostly hold the same names record by record from the start. While
  // they do, each record pairs with the one at its own place: a name's k-th
  // record in one is then its k-th in the other. After the first place where
  // they differ, a name's records that are left pair off in file order too.
  std::size_t same = 0;
  while (same < reading.size() && same < base.size() && reading.name(same) == base.name(same)) {
    partner_[same] = static_cast<std::uint32_t>(same);
    ++same;
  }
  if (same == reading.size()) return;

  // The base's records left of each name as a chain in file order: `unpaired`
  // holds the first record of a name that is not paired yet, `next` the
  // record of the same name after each one.
  std::unordered_map<std::string_view, std::uint32_t> unpaired;
  unpaired.reserve(base.size() - same);
  std::vector<std::uint32_t> next(base.size(), kNewUser);
  for (std::size_t j = base.size(); j-- > same;) {
    auto [it, added] = unpaired.try_emplace(base.name(j), static_cast<std::uint32_t>(j));
    if (!added) {
      next[j] = it->second;
      it->second = static_cast<std::uint32_t>(j);
    }
  }
  for (std::size_t i = same; i < reading.size(); ++i) {
    auto it = unpaired.find(reading.name(i));
    if (it == unpaired.end() || it->second == kNewUser) continue;
    partner_[i] = it->second;
    it->second = next[it->second];
  }
}

UserFigures PeriodFigures::operator[](std::size_t i) const {
  const UserFigures now = reading_.figures(i);
  return partner_[i] == kNewUser ? now : Since(now, base_.figures(partner_[i]));
}

bool AnyActivity(const UserFigures& f) {
  return f.calls > 0 || f.msgsleft > 0 || f.filesup > 0 || f.filesdown > 0 || f.kbup > 0 ||
         f.kbdown > 0;
}

}  // namespace vexal
