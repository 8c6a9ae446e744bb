#include "generator/periods/name_index.h"

#include <algorithm>
#include <bit>

namespace vexal {
namespace {

/// The 32-bit FNV-1a hash of the name's bytes.
std::uint32_t HashOf(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

void NameIndex::Add(std::size_t at) {
  if (2 * (names_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
  const auto entry = static_cast<std::uint32_t>(places_.size());
  places_.push_back(at);
  next_.push_back(kNone);
  const std::string_view name = base_.EntryAt(at).name;
  const std::uint32_t hash = HashOf(name);
  Slot& slot = SlotOf(name, hash);
  if (slot.last == kNone) {
    slot.hash = hash;
    ++names_;
  }
  // The entries not handed out yet are the end of the name's chain.
  if (slot.untaken == kNone) {
    slot.untaken = entry;
  } else {
    next_[slot.last] = entry;
  }
  slot.last = entry;
  ++left_per_sign_[SignOf(name)];
}

void NameIndex::Reserve(std::size_t entries) {
  places_.reserve(entries);
  next_.reserve(entries);
  if (2 * entries > slots_.size()) Rehash(std::bit_ceil(2 * entries));
}

std::optional<SnapshotEntry> NameIndex::Take(std::string_view name) {
  if (!MayHold(name)) return std::nullopt;  // also an index with no slots yet
  Slot& slot = SlotOf(name, HashOf(name));
  if (slot.untaken == kNone) return std::nullopt;
  const std::uint32_t entry = slot.untaken;
  slot.untaken = next_[entry];
  --left_per_sign_[SignOf(name)];
  return base_.EntryAt(places_[entry]);
}

NameIndex::Slot& NameIndex::SlotOf(std::string_view name, std::uint32_t hash) {
  // At most half of the slots are taken, so the probe always meets an empty one.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.last == kNone) return slot;
    if (slot.hash == hash && NameOf(slot.last) == name) return slot;
  }
}

void NameIndex::Rehash(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  for (const Slot& slot : old) {
    if (slot.last != kNone) SlotOf(NameOf(slot.last), slot.hash) = slot;
  }
}

}  // namespace vexal
