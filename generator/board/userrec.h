// The records of the board's user file, in the two layouts the board has
// written: the older one of 239 bytes and the current one of 273 bytes. Both
// are little-endian with unsigned numbers. The generator reads a name and
// eight figures; every other byte is the board's own data and is left
// uninterpreted. Each layout has its own decode, and both give the same
// Userrec, so that everything after decoding is one code for both.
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

// ---- the older layout, kOlderUserRecordSize bytes

/// The name starts at offset 0 and ends at its NUL, which the board puts before
/// the first figure; a record without such a NUL has a name of all these bytes.
inline constexpr std::size_t kOlderUsernameWidth = 155;

namespace older_userrec_offset {
inline constexpr std::size_t kUsername = 0;
inline constexpr std::size_t kCalls = 155;
inline constexpr std::size_t kMsgsleft = 157;
inline constexpr std::size_t kFilesup = 159;
inline constexpr std::size_t kFilesdown = 161;
inline constexpr std::size_t kTimeinbank = 173;
inline constexpr std::size_t kResume = 175;
inline constexpr std::size_t kBytesup = 203;
inline constexpr std::size_t kBytesdown = 207;
}  // namespace older_userrec_offset

static_assert(older_userrec_offset::kCalls ==
              older_userrec_offset::kUsername + kOlderUsernameWidth);
static_assert(older_userrec_offset::kBytesdown + 4 <= kOlderUserRecordSize);

// ---- the current layout, kCurrentUserRecordSize bytes

/// The name field: the name ends at its first NUL, or fills the field.
inline constexpr std::size_t kCurrentUsernameWidth = 30;

namespace current_userrec_offset {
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
}  // namespace current_userrec_offset

/// Account states of a deleted account, which the board keeps in the file:
/// killed, and killed and booted. The other states (may log in, refused,
/// unverified) are users like any other.
inline constexpr unsigned char kAccountKilled = 2;
inline constexpr unsigned char kAccountKilledAndBooted = 3;

static_assert(current_userrec_offset::kUsername + kCurrentUsernameWidth <=
              current_userrec_offset::kAccountState);
static_assert(current_userrec_offset::kTimeinbank + 2 <= current_userrec_offset::kCalls);
static_assert(current_userrec_offset::kResume + 4 <= kCurrentUserRecordSize);
static_assert(kCurrentUsernameWidth <= kOlderUsernameWidth);

/// The record size of a layout.
constexpr std::size_t RecordSizeOf(UserrecLayout layout) {
  return layout == UserrecLayout::kCurrent ? kCurrentUserRecordSize : kOlderUserRecordSize;
}

/// The layout whose records are `size` bytes long, or nullopt for another size.
constexpr std::optional<UserrecLayout> LayoutOfRecordSize(std::uint32_t size) {
  if (size == kOlderUserRecordSize) return UserrecLayout::kOlder;
  if (size == kCurrentUserRecordSize) return UserrecLayout::kCurrent;
  return std::nullopt;
}

/// When a user file of `file_size` bytes is not a whole number of records of
/// the `configured` layout but is a whole, non-zero number of records of the
/// other one, returns that other layout: the board is most likely set to the
/// wrong one.
std::optional<UserrecLayout> LayoutTheFileFitsInstead(std::uint64_t file_size,
                                                      UserrecLayout configured);

/// The six figures of a user that the lists show and the points are made of,
/// the amounts in whole kilobytes of 1024 bytes.
struct UserFigures {
  std::uint32_t calls = 0;
  std::uint32_t msgsleft = 0;
  std::uint32_t filesup = 0;
  std::uint32_t filesdown = 0;
  std::uint32_t kbup = 0;
  std::uint32_t kbdown = 0;

  friend bool operator==(const UserFigures&, const UserFigures&) = default;
};

/// The name and figures of one record, the same for both layouts. The name
/// points into the record's bytes.
struct Userrec {
  std::string_view username;
  UserFigures figures;
  std::uint32_t timeinbank = 0;
  std::uint32_t resume = 0;
};

/// Whole kilobytes of 1024 bytes, rounded down.
constexpr std::uint32_t WholeKilobytes(std::uint32_t bytes) { return bytes >> 10; }

/// The name held by a name field of `width` bytes at `field`: the bytes before
/// its first NUL, or the whole field when it holds no NUL.
inline std::string_view UsernameOf(const unsigned char* field, std::size_t width) {
  const void* nul = std::memchr(field, 0, width);
  const std::size_t length =
      nul == nullptr ? width
                     : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - field);
  return {reinterpret_cast<const char*>(field), length};
}

/// Decodes the fields the generator reads from an older record; the amounts
/// in bytes become whole kilobytes. The name points into `record`.
inline Userrec DecodeOlderUserrec(std::span<const unsigned char, kOlderUserRecordSize> record) {
  namespace off = older_userrec_offset;
  const unsigned char* p = record.data();
  Userrec r;
  r.username = UsernameOf(p + off::kUsername, kOlderUsernameWidth);
  r.figures.calls = DecodeFixed16(p + off::kCalls);
  r.figures.msgsleft = DecodeFixed16(p + off::kMsgsleft);
  r.figures.filesup = DecodeFixed16(p + off::kFilesup);
  r.figures.filesdown = DecodeFixed16(p + off::kFilesdown);
  r.timeinbank = DecodeFixed16(p + off::kTimeinbank);
  r.resume = DecodeFixed16(p + off::kResume);
  r.figures.kbup = WholeKilobytes(DecodeFixed32(p + off::kBytesup));
  r.figures.kbdown = WholeKilobytes(DecodeFixed32(p + off::kBytesdown));
  return r;
}

/// Whether a current record is that of a deleted account.
inline bool IsDeletedAccount(std::span<const unsigned char, kCurrentUserRecordSize> record) {
  const unsigned char state = record[current_userrec_offset::kAccountState];
  return state == kAccountKilled || state == kAccountKilledAndBooted;
}

/// Decodes the fields the generator reads from a current record, whatever its
/// account state (IsDeletedAccount tells a deleted one). The name points into
/// `record`.
inline Userrec DecodeCurrentUserrec(std::span<const unsigned char, kCurrentUserRecordSize> record) {
  namespace off = current_userrec_offset;
  const unsigned char* p = record.data();
  Userrec r;
  r.username = UsernameOf(p + off::kUsername, kCurrentUsernameWidth);
  r.timeinbank = DecodeFixed16(p + off::kTimeinbank);
  r.figures.calls = DecodeFixed32(p + off::kCalls);
  r.figures.msgsleft = DecodeFixed32(p + off::kMsgsleft);
  r.figures.filesup = DecodeFixed32(p + off::kFilesup);
  r.figures.filesdown = DecodeFixed32(p + off::kFilesdown);
  r.figures.kbup = DecodeFixed32(p + off::kKbup);
  r.figures.kbdown = DecodeFixed32(p + off::kKbdown);
  r.resume = DecodeFixed32(p + off::kResume);
  return r;
}

}  // namespace vexal
