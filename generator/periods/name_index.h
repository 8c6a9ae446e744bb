// Entries of a base indexed by name, for the pairing of a period's records
// with them (see period_figures.h): entries are added in file order, and each
// name's entries are handed out in that order, one per record of that name.
// Names are compared as exact bytes.
//
// The index is one table of slots, a power of two in number and at most half
// of them taken, one slot per name; it doubles when it would be fuller. A
// name's slot is found by linear probing from the place given by the FNV-1a
// hash of its bytes. It holds the hash, the first of the name's entries not
// handed out yet and the name's last entry, and each entry knows the next
// entry of its name. Beside the table, the index counts the entries left per
// sign of their names (a byte made of a name's length and last byte), so that
// most names of which no entry is left are told at once, before any hashing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "generator/periods/snapshot.h"

namespace vexal {

class NameIndex {
 public:
  /// An empty index of entries of `base`, which must outlive it.
  explicit NameIndex(const Snapshot& base) : base_(base) {}

  /// Adds the entry at place `at` of the base. Precondition: it comes after
  /// every entry added before.
  void Add(std::size_t at);

  /// Makes room for `entries` entries in all, so that adding up to that many
  /// allocates nothing.
  void Reserve(std::size_t entries);

  /// The first entry named `name` not handed out yet, which is then handed
  /// out; nullopt when none of that name is left.
  std::optional<SnapshotEntry> Take(std::string_view name);

  /// Whether an entry named `name` may be left: true whenever one is, false
  /// for most names of which none is, and for all when no entry is left.
  bool MayHold(std::string_view name) const { return left_per_sign_[SignOf(name)] > 0; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  /// The sign of a name: its length and last byte, folded into a byte. Two
  /// names of different signs differ.
  static unsigned char SignOf(std::string_view name) {
    const unsigned last = name.empty() ? 0 : static_cast<unsigned char>(name.back());
    return static_cast<unsigned char>(name.size() * 31 + last);
  }

  /// The slot of one name; an empty slot has `last` kNone.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t untaken = kNone;  // the first entry of the name not handed out
    std::uint32_t last = kNone;     // the last entry of the name added
  };

  /// The slot that holds `name`, whose hash is `hash`, or else the empty slot
  /// where it goes.
  Slot& SlotOf(std::string_view name, std::uint32_t hash);

  /// The name of the entry added `entry`-th (from 0).
  std::string_view NameOf(std::uint32_t entry) const { return base_.EntryAt(places_[entry]).name; }

  /// Moves the names into a table of `slots` slots, a power of two at least
  /// twice the names.
  void Rehash(std::size_t slots);

  const Snapshot& base_;
  std::vector<std::size_t> places_;  // per entry added, its place in the base
  std::vector<std::uint32_t> next_;  // per entry added, the next of its name, or kNone
  std::vector<Slot> slots_;
  std::size_t names_ = 0;  // the slots taken
  /// Per sign of a name, the entries of names of that sign not handed out yet.
  std::array<std::uint32_t, 256> left_per_sign_{};
};

}  // namespace vexal
