/*
 * Converts the web block's magic and single path between file bytes and a WebBlock. Decoding leans
 * on DecodePeriodBlock, which itself asks DecodeTailBlock, so a missing block in front turns off
 * those behind it.
 */
#include "common/web_block.h"

#include <algorithm>

namespace vexal {

std::optional<WebBlock> DecodeWebBlock(std::span<const unsigned char> after_record) {
  namespace off = web_block_offset;
  // The span starts after the record, so this is 1003 - 691 = 312.
  constexpr std::size_t kAt = kWebBlockAt - kTailBlockAt;  // within `after_record`
  if (!DecodePeriodBlock(after_record)) return std::nullopt;
  // Needs 312 + 104 = 416 bytes; with one fewer the block counts as absent.
  if (after_record.size() < kAt + kWebBlockSize) return std::nullopt;
  const unsigned char* p = after_record.data() + kAt;
  if (!std::equal(kWebBlockMagic.begin(), kWebBlockMagic.end(), p + off::kMagic,
                  [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
    return std::nullopt;
  }
  WebBlock block;
  std::copy_n(p + off::kWebfolder, kPathWidth,
              reinterpret_cast<unsigned char*>(block.webfolder.data()));
  return block;
}

WebBlockImage EncodeWebBlock(const WebBlock& block) {
  namespace off = web_block_offset;
  WebBlockImage image{};
  std::copy(kWebBlockMagic.begin(), kWebBlockMagic.end(), image.begin() + off::kMagic);
  std::copy_n(reinterpret_cast<const unsigned char*>(block.webfolder.data()), kPathWidth,
              image.begin() + off::kWebfolder);
  return image;
}

}  // namespace vexal
