/*
 * Converts the web folder's block to and from its stored bytes; decoding accepts it only behind a
 * period block that counts.
 */
#include "common/web_block.h"

#include "common/coding.h"

namespace vexal {

std::optional<WebBlock> DecodeWebBlock(std::span<const unsigned char> after_record) {
  namespace off = web_block_offset;
  // The span starts after the record, so the block lies at 1003 - 691 = 312 in it and needs 416
  // bytes in total.
  constexpr std::size_t kAt = kWebBlockAt - kTailBlockAt;  // within `after_record`
  if (!DecodePeriodBlock(after_record)) return std::nullopt;
  if (after_record.size() < kAt + kWebBlockSize) return std::nullopt;
  const unsigned char* p = after_record.data() + kAt;
  if (!HasMark(p + off::kMagic, kWebBlockMagic)) return std::nullopt;
  WebBlock block;
  DecodeText(p + off::kWebfolder, block.webfolder);
  return block;
}

WebBlockImage EncodeWebBlock(const WebBlock& block) {
  namespace off = web_block_offset;
  WebBlockImage image{};
  EncodeMark(image.data() + off::kMagic, kWebBlockMagic);
  EncodeText(image.data() + off::kWebfolder, block.webfolder);
  return image;
}

}  // namespace vexal
