// The FIVES block: 304 optional bytes right after the web block, at offset
// 1107, that switch on the FIVES bulletins, the top five users of each figure
// for all time, the last 7 days and the last 30 days. They are the four bytes
// "VXF1" and three path fields of 100 bytes each: the FIVES bulletin, the
// WEEK FIVES bulletin and the MONTH FIVES bulletin. A configuration file with
// the block is 1411 bytes. The block counts only when the web block before it
// counts and all 304 bytes are there beginning with "VXF1"; any other file has
// no FIVES bulletins, so every file written before the block existed keeps its
// meaning.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "common/confrec.h"
#include "common/web_block.h"

namespace vexal {

inline constexpr std::string_view kFivesBlockMagic = "VXF1";

/// The block's fields as stored, each at its full width (the bytes after a
/// field's NUL included, as in the record).
struct FivesBlock {
  PathField fivesfile{};       // the FIVES bulletin (all time)
  PathField weekfivesfile{};   // the WEEK FIVES bulletin
  PathField monthfivesfile{};  // the MONTH FIVES bulletin

  friend bool operator==(const FivesBlock&, const FivesBlock&) = default;
};

/// Field offsets within the block.
namespace fives_block_offset {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kFivesfile = 4;
inline constexpr std::size_t kWeekfivesfile = 104;
inline constexpr std::size_t kMonthfivesfile = 204;
inline constexpr std::size_t kEnd = 304;
}  // namespace fives_block_offset

inline constexpr std::size_t kFivesBlockSize = fives_block_offset::kEnd;
/// Where the block starts in the configuration file.
inline constexpr std::size_t kFivesBlockAt = kWebBlockAt + kWebBlockSize;
/// The configuration file's size with the record and all four blocks: the
/// most that the programs read of it.
inline constexpr std::size_t kConfigFileWithFivesBlockSize = kFivesBlockAt + kFivesBlockSize;

static_assert(fives_block_offset::kFivesfile ==
              fives_block_offset::kMagic + kFivesBlockMagic.size());
static_assert(fives_block_offset::kWeekfivesfile == fives_block_offset::kFivesfile + kPathWidth);
static_assert(fives_block_offset::kMonthfivesfile ==
              fives_block_offset::kWeekfivesfile + kPathWidth);
static_assert(fives_block_offset::kEnd == fives_block_offset::kMonthfivesfile + kPathWidth);
static_assert(kFivesBlockAt == 1107 && kConfigFileWithFivesBlockSize == 1411);

using FivesBlockImage = std::array<unsigned char, kFivesBlockSize>;

/// The FIVES block read from `after_record`, the bytes of the file that follow
/// the configuration record. Returns nullopt when the web block does not
/// count, when fewer than 304 bytes follow it, or when they do not begin with
/// "VXF1".
std::optional<FivesBlock> DecodeFivesBlock(std::span<const unsigned char> after_record);

/// The 304-byte image of `block`, each path at its full width. A block decoded
/// from a file, changed with SetFieldText and encoded keeps the bytes after
/// each field's NUL; a new block is FivesBlock{}, all zero bytes.
FivesBlockImage EncodeFivesBlock(const FivesBlock& block);

}  // namespace vexal
