// One record of the board's user file: 239 bytes, little-endian, unsigned
// numbers. The generator reads the name and eight figures; every other byte is
// the board's own data and is left uninterpreted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "common/coding.h"

namespace vexal {

inline constexpr std::size_t kUserrecSize = 239;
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

/// The name and figures of one record. The generator reads records as
/// Userrec, whose name points into the record bytes; tests and tools that
/// write records use the same fields with a name of their own,
/// UserrecOf<std::string>.
template <typename Name>
struct UserrecOf {
  Name username;
  std::uint16_t calls = 0;
  std::uint16_t msgsleft = 0;
  std::uint16_t filesup = 0;
  std::uint16_t filesdown = 0;
  std::uint16_t timeinbank = 0;
  std::uint16_t resume = 0;
  std::uint32_t bytesup = 0;
  std::uint32_t bytesdown = 0;
};

using Userrec = UserrecOf<std::string_view>;

/// The name held by a record: the bytes before the first NUL within the name
/// field, or the whole field when it holds no NUL.
inline std::string_view UsernameOf(const unsigned char* record) {
  const void* nul = std::memchr(record, 0, kUsernameWidth);
  std::size_t length =
      nul == nullptr ? kUsernameWidth
                     : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - record);
  return {reinterpret_cast<const char*>(record), length};
}

/// Decodes the fields the generator reads. The result points into `record`.
/// Inline: every pass decodes every record.
inline Userrec DecodeUserrec(std::span<const unsigned char, kUserrecSize> record) {
  namespace off = userrec_offset;
  const unsigned char* p = record.data();
  Userrec r;
  r.username = UsernameOf(p);
  r.calls = DecodeFixed16(p + off::kCalls);
  r.msgsleft = DecodeFixed16(p + off::kMsgsleft);
  r.filesup = DecodeFixed16(p + off::kFilesup);
  r.filesdown = DecodeFixed16(p + off::kFilesdown);
  r.timeinbank = DecodeFixed16(p + off::kTimeinbank);
  r.resume = DecodeFixed16(p + off::kResume);
  r.bytesup = DecodeFixed32(p + off::kBytesup);
  r.bytesdown = DecodeFixed32(p + off::kBytesdown);
  return r;
}

}  // namespace vexal
