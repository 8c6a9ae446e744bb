/*
 * Converts between the tail block's bytes and the record size it names. Decoding checks the length
 * before the mark, so short input is never read past its end.
 */
#include "common/tail_block.h"

#include "common/coding.h"

namespace vexal {

std::optional<std::uint16_t> DecodeTailBlock(std::span<const unsigned char> after_record) {
  namespace off = tail_block_offset;
  if (after_record.size() < kTailBlockSize) return std::nullopt;
  if (!HasMark(after_record.data() + off::kMagic, kTailBlockMagic)) return std::nullopt;
  return DecodeFixed16(after_record.data() + off::kRecordSize);
}

TailBlockImage EncodeTailBlock(std::uint16_t record_size) {
  namespace off = tail_block_offset;
  // Starting from zeros is what makes the two reserved bytes 0.
  TailBlockImage image{};
  EncodeMark(image.data() + off::kMagic, kTailBlockMagic);
  EncodeFixed16(image.data() + off::kRecordSize, record_size);
  return image;
}

}  // namespace vexal
