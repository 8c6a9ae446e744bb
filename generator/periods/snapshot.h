// A snapshot: what one reading of the user file held, in file order. For every
// whole record that is not a deleted account it keeps the user's name and the
// six figures that the lists show, excluded names included (exclusion is
// applied when a list is made). The WEEK and MONTH lists compare the run's own
// reading with a snapshot kept from an earlier day.
//
// A snapshot file is "VXS1", the number of entries as an unsigned 32-bit
// number, then per entry one byte L (the name's length, at most the layout's
// name width), the L bytes of the name and the six figures as unsigned 32-bit
// numbers in the order calls, messages, files up, files down, KB up, KB down.
// All numbers are little-endian. A file that does not parse to exactly its own
// length, or holds an L above the layout's name width, is damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/coding.h"
#include "generator/board/userrec.h"
#include "generator/periods/snapshot_memory.h"

namespace vexal {

inline constexpr std::string_view kSnapshotMagic = "VXS1";
/// The magic and the count of entries.
inline constexpr std::size_t kSnapshotHeaderSize = kSnapshotMagic.size() + 4;
/// The six figures of an entry, after its name.
inline constexpr std::size_t kSnapshotFiguresSize = 6 * 4;

/// The longest name that a snapshot of a user file of `layout` holds: the
/// width of the layout's name field.
constexpr std::size_t SnapshotNameWidth(UserrecLayout layout) {
  return layout == UserrecLayout::kCurrent ? kCurrentUsernameWidth : kOlderUsernameWidth;
}

/// The largest file that a snapshot whose header is `header` (its first
/// kSnapshotHeaderSize bytes) can have: every entry with a name of
/// `name_width` bytes. Nullopt when `header` is not a snapshot's header.
std::optional<std::uint64_t> LargestSnapshotFile(std::string_view header, std::size_t name_width);

/// One entry of a snapshot: a user's name and figures.
struct SnapshotEntry {
  std::string_view name;
  UserFigures figures;
};

/// The entries of one reading, in file order, held as the bytes of the
/// snapshot's file: a snapshot read from disk is used as it is read, and the
/// run's own reading is written out as it is held. The entries are read in
/// file order from their places in the bytes: the first lies at
/// kFirstEntryAt, each next one After the one before, and the bytes end with
/// the last.
class Snapshot {
 public:
  static constexpr std::size_t kFirstEntryAt = kSnapshotHeaderSize;

  /// A snapshot with no entries.
  Snapshot();

  /// Adds a user. Precondition: name.size() is at most 255 (the names of
  /// either layout are at most 155 bytes).
  void Add(std::string_view name, const UserFigures& figures);

  /// Makes room for `entries` entries whose names have `name_bytes` bytes in all.
  void Reserve(std::size_t entries, std::size_t name_bytes);

  /// The number of entries.
  std::size_t size() const { return count_; }

  /// The place just past the last entry.
  std::size_t end() const { return size_; }
  /// The entry at place `at`. Precondition: an entry lies there.
  SnapshotEntry EntryAt(std::size_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
    const std::size_t name_size = *p++;
    const std::string_view name(reinterpret_cast<const char*>(p), name_size);
    p += name_size;
    return {name,
            {.calls = DecodeFixed32(p),
             .msgsleft = DecodeFixed32(p + 4),
             .filesup = DecodeFixed32(p + 8),
             .filesdown = DecodeFixed32(p + 12),
             .kbup = DecodeFixed32(p + 16),
             .kbdown = DecodeFixed32(p + 20)}};
  }
  /// The place of the entry after the one at `at`.
  std::size_t After(std::size_t at) const {
    return at + 1 + static_cast<unsigned char>(bytes_.data()[at]) + kSnapshotFiguresSize;
  }

  /// All entries, in file order.
  std::vector<SnapshotEntry> Entries() const;

  /// The bytes of the snapshot's file.
  std::string_view file_bytes() const { return {bytes_.data(), size_}; }

  /// The snapshot held by the first `size` bytes of `bytes`, the bytes of a
  /// file, which it then owns; nullopt when they are damaged: another magic, a
  /// length that is not exactly that of the entries counted, or a name longer
  /// than `name_width`.
  static std::optional<Snapshot> Parse(SnapshotMemory bytes, std::size_t size,
                                       std::size_t name_width);
  /// The same for a copy of `bytes`.
  static std::optional<Snapshot> Parse(std::string_view bytes, std::size_t name_width);

 private:
  /// Makes room for `more` bytes after the `size_` held.
  void Grow(std::size_t more);

  SnapshotMemory bytes_;
  std::size_t size_ = 0;
  std::size_t count_ = 0;
};

}  // namespace vexal
