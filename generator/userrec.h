// The records of the board's user file, in the two layouts the board has
// written: 239 bytes in older releases, 273 bytes in current ones. Both are
// little-endian with unsigned numbers. The generator reads a name and eight
// figures; every other byte is the board's own data and is left uninterpreted.
// Each layout has its own decode, and both give the same Userrec, so that
// everything after decoding is one code for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "common/coding.h"
#include "common/tail_block.h"

namespace vexal {

enum class UserrecLayout {
  kOlder,    // 239 bytes, 16-bit counters, amounts in bytes
  kCurrent,  // 273 bytes, 32-bit counters, amounts in kilobytes, an account state
};

// ---- the older layout, 239 bytes

inline constexpr std::size_t kUserrecSize = kOlderUserRecordSize;
/// The name starts at offset 0 and ends at its NUL, which the board puts before
/// the first figure; a record without such a NUL has a name of all these bytes.
inline constexpr std::size_t kUsernameWidth = 155;

namespace userrec_offset {
inline constexpr std::size_t kUsername = 0;
inline constexpr std::size_t kCalls = 155;
inline constexpr std::size_t kMsgsleft = 157;
inline constexpr std::size_t kFilesup = 159;
inline constexpr std::size_t kFilesdown = 161;
inline constexpr std::size_t kTimeinbank = 173;
inline constexpr std::size_t kResume = 175;
inline constexpr std::size_t kBytesup = 203;
inline constexpr std::size_t kBytesdown = 207;
}  // namespace userrec_offset

static_assert(userrec_offset::kCalls == userrec_offset::kUsername + kUsernameWidth);
static_assert(userrec_offset::kBytesdown + 4 <= kUserrecSize);

// ---- the current layout, 273 bytes

inline constexpr std::size_t kUserrec273Size = kCurrentUserRecordSize;
/// The name field: the name ends at its first NUL, or fills the field.
inline constexpr std::size_t kUsername273Width = 30;

namespace userrec273_offset {
inline constexpr std::size_t kUsername = 0;
inline constexpr std::size_t kAccountState = 142;  // 1 byte
inline constexpr std::size_t kTimeinbank = 157;    // 2 bytes
inline constexpr std::size_t kCalls = 161;         // the rest 4 bytes each
inline constexpr std::size_t kMsgsleft = 169;
inline constexpr std::size_t kFilesup = 193;
inline constexpr std::size_t kFilesdown = 201;
inline constexpr std::size_t kKbup = 209;
inline constexpr std::size_t kKbdown = 217;
inline constexpr std::size_t kResume = 225;
}  // namespace userrec273_offset

/// Account states of a deleted account, which the board keeps in the file:
/// killed, and killed and booted. The other states (may log in, refused,
/// unverified) are users like any other.
inline constexpr unsigned char kAccountKilled = 2;
inline constexpr unsigned char kAccountKilledAndBooted = 3;

static_assert(userrec273_offset::kUsername + kUsername273Width <= userrec273_offset::kAccountState);
static_assert(userrec273_offset::kTimeinbank + 2 <= userrec273_offset::kCalls);
static_assert(userrec273_offset::kResume + 4 <= kUserrec273Size);
static_assert(kUsername273Width <= kUsernameWidth);

/// The record size of a layout.
constexpr std::size_t RecordSizeOf(UserrecLayout layout) {
  return layout == UserrecLayout::kCurrent ? kUserrec273Size : kUserrecSize;
}

/// The layout whose records are `size` bytes long, or nullopt for another size.
constexpr std::optional<UserrecLayout> LayoutOfRecordSize(std::uint32_t size) {
  if (size == kUserrecSize) return UserrecLayout::kOlder;
  if (size == kUserrec273Size) return UserrecLayout::kCurrent;
  return std::nullopt;
}

/// When a user file of `file_size` bytes is not a whole number of records of
/// the `configured` layout but is a whole, non-zero number of records of the
/// other one, returns that other layout: the board is most likely set to the
/// wrong one.
std::optional<UserrecLayout> LayoutTheFileFitsInstead(std::uint64_t file_size,
                                                      UserrecLayout configured);

/// The name held by a name field of `width` bytes: the bytes before its first
/// NUL, or the whole field when it holds no NUL.
inline std::string_view UsernameOf(const unsigned char* record, std::size_t width) {
  const void* nul = std::memchr(record, 0, width);
  std::size_t length =
      nul == nullptr ? width
                     : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - record);
  return {reinterpret_cast<const char*>(record), length};
}

/// The name field of a record, in the record's bytes. Finding where the name
/// ends takes a look at every byte up to its NUL, and most records a list pass
/// reads are never shown, so the field keeps its bytes and the name is found
/// only when asked for; name_compare.h tests a field against a given name
/// without finding its end.
class NameField {
 public:
  NameField() = default;
  NameField(const unsigned char* bytes, std::size_t width) : bytes_(bytes), width_(width) {}

  const unsigned char* bytes() const { return bytes_; }
  std::size_t width() const { return width_; }
  /// The name the field holds; it points into the record.
  std::string_view text() const { return UsernameOf(bytes_, width_); }

 private:
  const unsigned char* bytes_ = nullptr;
  std::size_t width_ = 0;
};

/// The name and figures of one record, the same for both layouts. The
/// generator reads records as Userrec, whose name is the field in the record
/// bytes; tests and tools that write records use the same fields with a name
/// of their own, UserrecOf<std::string>.
template <typename Name>
struct UserrecOf {
  Name username;
  std::uint32_t calls = 0;
  std::uint32_t msgsleft = 0;
  std::uint32_t filesup = 0;
  std::uint32_t filesdown = 0;
  std::uint32_t timeinbank = 0;
  std::uint32_t resume = 0;
  std::uint32_t kbup = 0;  // whole kilobytes of 1024 bytes
  std::uint32_t kbdown = 0;
};

using Userrec = UserrecOf<NameField>;

/// Whole kilobytes of 1024 bytes, rounded down.
constexpr std::uint32_t WholeKilobytes(std::uint32_t bytes) { return bytes >> 10; }

/// Decodes the fields the generator reads from a 239-byte record; the amounts
/// in bytes become whole kilobytes. The result points into `record`. Inline:
/// every pass decodes every record.
inline Userrec DecodeUserrec(std::span<const unsigned char, kUserrecSize> record) {
  namespace off = userrec_offset;
  const unsigned char* p = record.data();
  Userrec r;
  r.username = NameField(p + off::kUsername, kUsernameWidth);
  r.calls = DecodeFixed16(p + off::kCalls);
  r.msgsleft = DecodeFixed16(p + off::kMsgsleft);
  r.filesup = DecodeFixed16(p + off::kFilesup);
  r.filesdown = DecodeFixed16(p + off::kFilesdown);
  r.timeinbank = DecodeFixed16(p + off::kTimeinbank);
  r.resume = DecodeFixed16(p + off::kResume);
  r.kbup = WholeKilobytes(DecodeFixed32(p + off::kBytesup));
  r.kbdown = WholeKilobytes(DecodeFixed32(p + off::kBytesdown));
  return r;
}

/// Whether a 273-byte record is that of a deleted account.
inline bool IsDeletedAccount(std::span<const unsigned char, kUserrec273Size> record) {
  const unsigned char state = record[userrec273_offset::kAccountState];
  return state == kAccountKilled || state == kAccountKilledAndBooted;
}

/// Decodes the fields the generator reads from a 273-byte record, or returns
/// nullopt for a deleted account. The result points into `record`.
inline std::optional<Userrec> DecodeUserrec273(
    std::span<const unsigned char, kUserrec273Size> record) {
  namespace off = userrec273_offset;
  if (IsDeletedAccount(record)) return std::nullopt;
  const unsigned char* p = record.data();
  Userrec r;
  r.username = NameField(p + off::kUsername, kUsername273Width);
  r.timeinbank = DecodeFixed16(p + off::kTimeinbank);
  r.calls = DecodeFixed32(p + off::kCalls);
  r.msgsleft = DecodeFixed32(p + off::kMsgsleft);
  r.filesup = DecodeFixed32(p + off::kFilesup);
  r.filesdown = DecodeFixed32(p + off::kFilesdown);
  r.kbup = DecodeFixed32(p + off::kKbup);
  r.kbdown = DecodeFixed32(p + off::kKbdown);
  r.resume = DecodeFixed32(p + off::kResume);
  return r;
}

}  // namespace vexal
