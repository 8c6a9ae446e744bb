// The web block: 104 optional bytes right after the period block, at offset
// 1003, that name the folder where each run writes the bulletins as web pages.
// They are the four bytes "VXW1" and one path field of 100 bytes, the folder.
// A configuration file with the block is 1107 bytes. The block counts only
// when the period block before it counts and all 104 bytes are there
// beginning with "VXW1"; any other file writes no web pages, so every file
// written before the block existed keeps its meaning.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "common/confrec.h"
#include "common/period_block.h"

namespace vexal {

inline constexpr std::string_view kWebBlockMagic = "VXW1";

/// The block's field as stored, at its full width (the bytes after its NUL
/// included, as in the record).
struct WebBlock {
  PathField webfolder{};  // the folder of the web pages; empty: no pages

  friend bool operator==(const WebBlock&, const WebBlock&) = default;
};

/// Field offsets within the block.
namespace web_block_offset {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kWebfolder = 4;
inline constexpr std::size_t kEnd = 104;
}  // namespace web_block_offset

inline constexpr std::size_t kWebBlockSize = web_block_offset::kEnd;
/// Where the block starts in the configuration file.
inline constexpr std::size_t kWebBlockAt = kPeriodBlockAt + kPeriodBlockSize;
/// The configuration file's size with the record, the tail block, the period
/// block and the web block.
inline constexpr std::size_t kConfigFileWithWebBlockSize = kWebBlockAt + kWebBlockSize;

static_assert(web_block_offset::kWebfolder == web_block_offset::kMagic + kWebBlockMagic.size());
static_assert(web_block_offset::kEnd == web_block_offset::kWebfolder + kPathWidth);
static_assert(kWebBlockAt == 1003 && kConfigFileWithWebBlockSize == 1107);

using WebBlockImage = std::array<unsigned char, kWebBlockSize>;

/// The web block read from `after_record`, the bytes of the file that follow
/// the configuration record. Returns nullopt when the period block does not
/// count, when fewer than 104 bytes follow it, or when they do not begin with
/// "VXW1".
std::optional<WebBlock> DecodeWebBlock(std::span<const unsigned char> after_record);

/// The 104-byte image of `block`, the path at its full width. A block decoded
/// from a file, changed with SetFieldText and encoded keeps the bytes after
/// the field's NUL; a new block is WebBlock{}, all zero bytes.
WebBlockImage EncodeWebBlock(const WebBlock& block);

}  // namespace vexal
