/*
 * Builds and checks snapshots directly in their file form, so that no encoding step stands between
 * memory and disk. The constructor lays down a header with a count of 0; Add appends an entry and
 * then rewrites that count, which leaves a complete file after each call. Parse goes the other
 * way: it walks the entry lengths once and adopts the buffer only when they end exactly at its
 * size, and the unchecked reads of EntryAt and After rest on that walk.
 */
#include "generator/periods/snapshot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "common/coding.h"

namespace vexal {
namespace {

// The parts of the file: the magic and the count, then per entry the name's
// length, the name, and the six figures.
constexpr std::size_t kCountAt = kSnapshotMagic.size();
constexpr std::size_t kHeaderSize = kSnapshotHeaderSize;
constexpr std::size_t kFigureCount = 6;
constexpr std::size_t kFiguresSize = kSnapshotFiguresSize;
static_assert(kFigureCount * 4 == kFiguresSize);
/// The smallest entry: an empty name and the figures.
constexpr std::size_t kSmallestEntry = 1 + kFiguresSize;

/// The figures in their file order.
std::array<std::uint32_t, kFigureCount> InFileOrder(const UserFigures& f) {
  // EntryAt decodes by fixed offsets in this same order, so the two must change together.
  return {f.calls, f.msgsleft, f.filesup, f.filesdown, f.kbup, f.kbdown};
}

}  // namespace

std::optional<std::uint64_t> LargestSnapshotFile(std::string_view header, std::size_t name_width) {
  if (header.size() < kHeaderSize || !header.starts_with(kSnapshotMagic)) return std::nullopt;
  const std::uint32_t count =
      DecodeFixed32(reinterpret_cast<const unsigned char*>(header.data()) + kCountAt);
  // The count is widened first so that the product cannot wrap in 32 bits. With a name width of
  // 30, a count of 2 gives 8 + 2 * (25 + 30) = 118 bytes.
  return kHeaderSize + std::uint64_t{count} * (kSmallestEntry + name_width);
}

Snapshot::Snapshot() {
  Grow(kHeaderSize);
  std::copy(kSnapshotMagic.begin(), kSnapshotMagic.end(), bytes_.data());
  EncodeFixed32(reinterpret_cast<unsigned char*>(bytes_.data() + kCountAt), 0);
  size_ = kHeaderSize;
}

void Snapshot::Grow(std::size_t more) {
  if (bytes_.size() - size_ >= more) return;
  // At least doubling the buffer keeps the total copying of many Adds in proportion to the bytes
  // added.
  std::optional<SnapshotMemory> bytes = SnapshotMemory::Allocate(
      std::max(size_ + more, 2 * bytes_.size()), SnapshotMemory::Pages::kOnTouch);
  if (!bytes) throw std::bad_alloc();
  if (size_ > 0) std::memcpy(bytes->data(), bytes_.data(), size_);
  bytes_ = std::move(*bytes);
}

void Snapshot::Add(std::string_view name, const UserFigures& figures) {
  const std::size_t at = size_;
  Grow(1 + name.size() + kFiguresSize);
  // The pointer is taken only after Grow, which may have moved the bytes to another buffer.
  auto* p = reinterpret_cast<unsigned char*>(bytes_.data()) + at;
  *p++ = static_cast<unsigned char>(name.size());
  p = std::copy(name.begin(), name.end(), p);
  for (std::uint32_t figure : InFileOrder(figures)) {
    EncodeFixed32(p, figure);
    p += 4;
  }
  size_ = at + 1 + name.size() + kFiguresSize;
  ++count_;
  EncodeFixed32(reinterpret_cast<unsigned char*>(bytes_.data() + kCountAt),
                static_cast<std::uint32_t>(count_));
}

void Snapshot::Reserve(std::size_t entries, std::size_t name_bytes) {
  Grow(entries * kSmallestEntry + name_bytes);
}

std::optional<Snapshot> Snapshot::Parse(SnapshotMemory bytes, std::size_t size,
                                        std::size_t name_width) {
  // This also proves that `size` covers the header, so the count can be decoded and the
  // subtraction below cannot wrap.
  if (!LargestSnapshotFile(std::string_view(bytes.data(), size), name_width)) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t count = DecodeFixed32(data + kCountAt);
  // A count that the bytes cannot hold is damage, found before any entry is read.
  if (count > (size - kHeaderSize) / kSmallestEntry) return std::nullopt;

  std::size_t at = kHeaderSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - at < kSmallestEntry) return std::nullopt;
    const std::size_t name_size = data[at];
    // With 30 bytes left, a name of 5 fits exactly (29 against 5 + 24), while one of 6 is refused.
    if (name_size > name_width || size - at - 1 < name_size + kFiguresSize) return std::nullopt;
    at += 1 + name_size + kFiguresSize;
  }
  if (at != size) return std::nullopt;
  Snapshot snapshot;
  snapshot.bytes_ = std::move(bytes);
  snapshot.size_ = size;
  snapshot.count_ = count;
  return snapshot;
}

// The names are views into the snapshot's own bytes, so they must not be used after an Add that
// grows the buffer.
std::vector<SnapshotEntry> Snapshot::Entries() const {
  std::vector<SnapshotEntry> entries;
  entries.reserve(count_);
  for (std::size_t at = kFirstEntryAt; at < end(); at = After(at)) entries.push_back(EntryAt(at));
  return entries;
}

std::optional<Snapshot> Snapshot::Parse(std::string_view bytes, std::size_t name_width) {
  std::optional<SnapshotMemory> copy =
      SnapshotMemory::Allocate(bytes.size(), SnapshotMemory::Pages::kOnTouch);
  // Lack of memory throws, which leaves nullopt to mean damaged bytes alone.
  if (!copy) throw std::bad_alloc();
  std::copy(bytes.begin(), bytes.end(), copy->data());
  return Parse(std::move(*copy), bytes.size(), name_width);
}

}  // namespace vexal
