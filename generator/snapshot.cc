/*
 * Keeps a snapshot as the very bytes of its file, with a side list of the offset where each entry
 * starts. Add appends an encoded entry and brings the count in the header up to date, while Parse
 * checks bytes that already exist and rebuilds the offsets from them. Reading an entry's figures
 * decodes them from the bytes on demand.
 */
#include "generator/snapshot.h"

#include <algorithm>
#include <array>

#include "common/coding.h"

namespace vexal {
namespace {

// The parts of the file: the magic and the count, then per entry the name's
// length, the name, and the six figures.
constexpr std::size_t kCountAt = kSnapshotMagic.size();
constexpr std::size_t kHeaderSize = kCountAt + 4;
constexpr std::size_t kFigureCount = 6;
constexpr std::size_t kFiguresSize = kFigureCount * 4;
/// The smallest entry: an empty name and the figures.
constexpr std::size_t kSmallestEntry = 1 + kFiguresSize;

/// The figures in their file order.
std::array<std::uint32_t, kFigureCount> InFileOrder(const UserFigures& f) {
  // FromFileOrder reads by the same positions, so a change of order here must be made there too.
  return {f.calls, f.msgsleft, f.filesup, f.filesdown, f.kbup, f.kbdown};
}

UserFigures FromFileOrder(const unsigned char* p) {
  UserFigures f;
  f.calls = DecodeFixed32(p);
  f.msgsleft = DecodeFixed32(p + 4);
  f.filesup = DecodeFixed32(p + 8);
  f.filesdown = DecodeFixed32(p + 12);
  f.kbup = DecodeFixed32(p + 16);
  f.kbdown = DecodeFixed32(p + 20);
  return f;
}

}  // namespace

UserFigures FiguresOf(const Userrec& user) {
  return {.calls = user.calls,
          .msgsleft = user.msgsleft,
          .filesup = user.filesup,
          .filesdown = user.filesdown,
          .kbup = user.kbup,
          .kbdown = user.kbdown};
}

// The zero bytes after the magic are a count of 0, so an empty snapshot already parses.
Snapshot::Snapshot() : bytes_(kHeaderSize, '\0') {
  std::copy(kSnapshotMagic.begin(), kSnapshotMagic.end(), bytes_.begin());
}

void Snapshot::Add(std::string_view name, const UserFigures& figures) {
  const std::size_t at = bytes_.size();
  entry_at_.push_back(static_cast<std::uint32_t>(at));
  bytes_.resize(at + 1 + name.size() + kFiguresSize);
  // Taken after the resize, which may move the buffer.
  auto* p = reinterpret_cast<unsigned char*>(bytes_.data()) + at;
  *p++ = static_cast<unsigned char>(name.size());
  p = std::copy(name.begin(), name.end(), p);
  for (std::uint32_t figure : InFileOrder(figures)) {
    EncodeFixed32(p, figure);
    p += 4;
  }
  EncodeFixed32(reinterpret_cast<unsigned char*>(bytes_.data() + kCountAt),
                static_cast<std::uint32_t>(entry_at_.size()));
}

void Snapshot::Reserve(std::size_t entries, std::size_t name_bytes) {
  entry_at_.reserve(entries);
  // The smallest entry already includes the length byte: 10 entries with 80 name bytes in total
  // need 10 * 25 + 80 = 330 bytes after the header.
  bytes_.reserve(kHeaderSize + entries * kSmallestEntry + name_bytes);
}

UserFigures Snapshot::figures(std::size_t i) const {
  const std::size_t at = entry_at_[i];
  // Through unsigned char, as a plain char may be signed and turn a length above 127 negative.
  const std::size_t name_size = static_cast<unsigned char>(bytes_[at]);
  return FromFileOrder(reinterpret_cast<const unsigned char*>(bytes_.data()) + at + 1 + name_size);
}

std::optional<Snapshot> Snapshot::Parse(std::string bytes, std::size_t name_width) {
  if (bytes.size() < kHeaderSize || !std::string_view(bytes).starts_with(kSnapshotMagic)) {
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t count = DecodeFixed32(data + kCountAt);
  // A count that the bytes cannot hold is damage, found before any entry is read.
  if (count > (bytes.size() - kHeaderSize) / kSmallestEntry) return std::nullopt;

  Snapshot snapshot;
  snapshot.entry_at_.reserve(count);
  std::size_t at = kHeaderSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The offset never passes the end, so this subtraction cannot wrap, and passing the check
    // makes the further - 1 below safe.
    if (bytes.size() - at < kSmallestEntry) return std::nullopt;
    const std::size_t name_size = data[at];
    if (name_size > name_width || bytes.size() - at - 1 < name_size + kFiguresSize) {
      return std::nullopt;
    }
    snapshot.entry_at_.push_back(static_cast<std::uint32_t>(at));
    // A 5-byte name moves the offset by 1 + 5 + 24 = 30.
    at += 1 + name_size + kFiguresSize;
  }
  // Bytes left over after the last counted entry are refused as well.
  if (at != bytes.size()) return std::nullopt;
  snapshot.bytes_ = std::move(bytes);
  return snapshot;
}

}  // namespace vexal
