// The tail block: 8 optional bytes right after the configuration record, at
// offset 691, that say which record layout the board's user file has. They are
// the four bytes "VXE1", the user file's record size as an unsigned 16-bit
// number (239 or 273), and two bytes written as 0 and ignored when read. A
// file without the block (691 bytes, or other bytes after the record) has the
// older 239-byte layout, so every file written before the block existed keeps
// its meaning.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/confrec.h"

namespace vexal {

/// The record sizes of the user file's two layouts: that of older releases of
/// the board and that of current ones.
inline constexpr std::uint16_t kOlderUserRecordSize = 239;
inline constexpr std::uint16_t kCurrentUserRecordSize = 273;

inline constexpr std::string_view kTailBlockMagic = "VXE1";

/// Field offsets within the block.
namespace tail_block_offset {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kRecordSize = 4;
inline constexpr std::size_t kReserved = 6;  // 2 bytes, written as 0
inline constexpr std::size_t kEnd = 8;
}  // namespace tail_block_offset

inline constexpr std::size_t kTailBlockSize = tail_block_offset::kEnd;
/// Where the block starts in the configuration file.
inline constexpr std::size_t kTailBlockAt = kConfrecSize;
/// The bytes of the configuration file that the programs read: the record and the block.
inline constexpr std::size_t kConfigFileReadSize = kTailBlockAt + kTailBlockSize;

static_assert(tail_block_offset::kRecordSize == tail_block_offset::kMagic + kTailBlockMagic.size());
static_assert(tail_block_offset::kReserved == tail_block_offset::kRecordSize + 2);
static_assert(tail_block_offset::kEnd == tail_block_offset::kReserved + 2);

using TailBlockImage = std::array<unsigned char, kTailBlockSize>;

/// The record size that the block names, read from `after_record`, the bytes
/// of the file that follow the record. Returns nullopt when fewer than 8 bytes
/// follow or they do not begin with "VXE1". The size is not checked.
std::optional<std::uint16_t> DecodeTailBlock(std::span<const unsigned char> after_record);

/// The block naming `record_size`, its two reserved bytes 0.
TailBlockImage EncodeTailBlock(std::uint16_t record_size);

}  // namespace vexal
