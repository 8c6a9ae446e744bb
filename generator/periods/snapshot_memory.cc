/*
 * Maps and unmaps anonymous pages; a null pointer marks an object that owns none, so moves null
 * their source and each mapping is released once.
 */
#include "generator/periods/snapshot_memory.h"

#include <sys/mman.h>

#include <utility>

namespace vexal {

SnapshotMemory::SnapshotMemory(SnapshotMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SnapshotMemory& SnapshotMemory::operator=(SnapshotMemory&& other) noexcept {
  if (this != &other) {
    // Unmaps the previous mapping on leaving this block, after the new one is in place.
    SnapshotMemory old(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SnapshotMemory::~SnapshotMemory() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

std::optional<SnapshotMemory> SnapshotMemory::Allocate(std::size_t size, Pages pages) {
  // mmap fails with EINVAL for length 0; size() then reports 1.
  if (size == 0) size = 1;
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (pages == Pages::kPopulated ? MAP_POPULATE : 0);
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (data == MAP_FAILED) return std::nullopt;
  return SnapshotMemory(static_cast<char*>(data), size);
}

}  // namespace vexal
