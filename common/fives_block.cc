/*
 * Converts the FIVES block between file bytes and fields, with decoding and encoding sharing one
 * table of offsets.
 */
#include "common/fives_block.h"

#include "common/coding.h"

namespace vexal {
std::optional<FivesBlock> DecodeFivesBlock(std::span<const unsigned char> after_record) {
  namespace off = fives_block_offset;
  // The span starts at the tail block, not at the start of the file, so the file offset 1107 is
  // rebased by kTailBlockAt.
  constexpr std::size_t kAt = kFivesBlockAt - kTailBlockAt;  // within `after_record`
  if (!DecodeWebBlock(after_record)) return std::nullopt;
  // Checked before the pointer is formed: with 303 bytes left for the block, nothing past the span
  // is read.
  if (after_record.size() < kAt + kFivesBlockSize) return std::nullopt;
  const unsigned char* p = after_record.data() + kAt;
  if (!HasMark(p + off::kMagic, kFivesBlockMagic)) return std::nullopt;
  FivesBlock block;
  DecodeText(p + off::kFivesfile, block.fivesfile);
  DecodeText(p + off::kWeekfivesfile, block.weekfivesfile);
  DecodeText(p + off::kMonthfivesfile, block.monthfivesfile);
  return block;
}

FivesBlockImage EncodeFivesBlock(const FivesBlock& block) {
  namespace off = fives_block_offset;
  FivesBlockImage image{};
  EncodeMark(image.data() + off::kMagic, kFivesBlockMagic);
  EncodeText(image.data() + off::kFivesfile, block.fivesfile);
  EncodeText(image.data() + off::kWeekfivesfile, block.weekfivesfile);
  EncodeText(image.data() + off::kMonthfivesfile, block.monthfivesfile);
  return image;
}

}  // namespace vexal
