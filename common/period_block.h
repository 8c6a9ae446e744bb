// The period block: 304 optional bytes right after the tail block, at offset
// 699, that switch on the WEEK and MONTH bulletins. They are the four bytes
// "VXH1" and three path fields of 100 bytes each: the WEEK bulletin, the MONTH
// bulletin and the folder where the daily snapshots are kept. A configuration
// file with the block is 1003 bytes. The block counts only when the tail block
// before it counts (whatever record size that names) and all 304 bytes are
// there beginning with "VXH1"; any other file has no period bulletins, so
// every file written before the block existed keeps its meaning.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "common/confrec.h"
#include "common/tail_block.h"

namespace vexal {

inline constexpr std::string_view kPeriodBlockMagic = "VXH1";

/// The block's fields as stored, each at its full width (the bytes after a
/// field's NUL included, as in the record).
struct PeriodBlock {
  PathField weeklistfile{};   // the WEEK bulletin
  PathField monthlistfile{};  // the MONTH bulletin
  PathField snapshotdir{};    // the folder of the daily snapshots

  friend bool operator==(const PeriodBlock&, const PeriodBlock&) = default;
};

/// Field offsets within the block.
namespace period_block_offset {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kWeeklistfile = 4;
inline constexpr std::size_t kMonthlistfile = 104;
inline constexpr std::size_t kSnapshotdir = 204;
inline constexpr std::size_t kEnd = 304;
}  // namespace period_block_offset

inline constexpr std::size_t kPeriodBlockSize = period_block_offset::kEnd;
/// Where the block starts in the configuration file.
inline constexpr std::size_t kPeriodBlockAt = kTailBlockAt + kTailBlockSize;
/// The configuration file's size with the record, the tail block and the
/// period block.
inline constexpr std::size_t kConfigFileWithPeriodBlockSize = kPeriodBlockAt + kPeriodBlockSize;

static_assert(period_block_offset::kWeeklistfile ==
              period_block_offset::kMagic + kPeriodBlockMagic.size());
static_assert(period_block_offset::kMonthlistfile ==
              period_block_offset::kWeeklistfile + kPathWidth);
static_assert(period_block_offset::kSnapshotdir ==
              period_block_offset::kMonthlistfile + kPathWidth);
static_assert(period_block_offset::kEnd == period_block_offset::kSnapshotdir + kPathWidth);

using PeriodBlockImage = std::array<unsigned char, kPeriodBlockSize>;

/// The period block read from `after_record`, the bytes of the file that
/// follow the configuration record. Returns nullopt when the tail block does
/// not count, when fewer than 304 bytes follow it, or when they do not begin
/// with "VXH1".
std::optional<PeriodBlock> DecodePeriodBlock(std::span<const unsigned char> after_record);

/// The 304-byte image of `block`, each path at its full width. A block decoded
/// from a file, changed with SetFieldText and encoded keeps the bytes after
/// each field's NUL; a new block is PeriodBlock{}, all zero bytes.
PeriodBlockImage EncodePeriodBlock(const PeriodBlock& block);

/// Whether any of the three fields holds text: a block that then has to be saved.
bool HasAnyPeriodField(const PeriodBlock& block);

/// Whether a run makes period bulletins: the snapshot folder is set and at
/// least one of the two bulletin paths is.
bool MakesPeriodBulletins(const PeriodBlock& block);

}  // namespace vexal
