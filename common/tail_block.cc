/*
 * Converts between a record size and the 8-byte block that carries it, checking length and magic
 * on the way in.
 */
#include "common/tail_block.h"

#include <algorithm>

#include "common/coding.h"

namespace vexal {

std::optional<std::uint16_t> DecodeTailBlock(std::span<const unsigned char> after_record) {
  namespace off = tail_block_offset;
  // The comparison and DecodeFixed16 below have no length check of their own.
  if (after_record.size() < kTailBlockSize) return std::nullopt;
  if (!std::equal(kTailBlockMagic.begin(), kTailBlockMagic.end(),
                  after_record.begin() + off::kMagic,
                  [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
    return std::nullopt;
  }
  return DecodeFixed16(after_record.data() + off::kRecordSize);
}

TailBlockImage EncodeTailBlock(std::uint16_t record_size) {
  namespace off = tail_block_offset;
  // Zeroing the image is what sets the two reserved bytes, which no later line writes.
  TailBlockImage image{};
  std::copy(kTailBlockMagic.begin(), kTailBlockMagic.end(), image.begin() + off::kMagic);
  EncodeFixed16(image.data() + off::kRecordSize, record_size);
  return image;
}

}  // namespace vexal
