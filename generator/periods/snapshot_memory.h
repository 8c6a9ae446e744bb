// The memory that holds a snapshot's bytes: an anonymous private mapping of
// its own, released with it; never a mapping of the file, so a snapshot that
// another process cuts while it is read gives a short read, not a signal.
// Memory for a snapshot read from the folder is populated when it is made: the
// one read of the file then copies into pages that are already there, which
// costs a fraction of taking a page fault for each page during the read. The
// day's snapshot, which grows as the reading goes, takes its pages as it
// touches them.
#pragma once

#include <cstddef>
#include <optional>

namespace vexal {

class SnapshotMemory {
 public:
  enum class Pages { kOnTouch, kPopulated };

  /// No memory.
  SnapshotMemory() = default;
  SnapshotMemory(SnapshotMemory&& other) noexcept;
  SnapshotMemory& operator=(SnapshotMemory&& other) noexcept;
  SnapshotMemory(const SnapshotMemory&) = delete;
  SnapshotMemory& operator=(const SnapshotMemory&) = delete;
  ~SnapshotMemory();

  /// `size` bytes (at least one page), zero-filled by the system and not by
  /// the program; nullopt when the system has no memory for them.
  static std::optional<SnapshotMemory> Allocate(std::size_t size, Pages pages);

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  SnapshotMemory(char* data, std::size_t size) : data_(data), size_(size) {}

  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vexal
