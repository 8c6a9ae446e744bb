#include "common/fives_block.h"

#include <algorithm>

namespace vexal {
namespace {

void DecodePath(const unsigned char* src, PathField& field) {
  std::copy_n(src, kPathWidth, reinterpret_cast<unsigned char*>(field.data()));
}

void EncodePath(unsigned char* dst, const PathField& field) {
  std::copy_n(reinterpret_cast<const unsigned char*>(field.data()), kPathWidth, dst);
}

}  // namespace

std::optional<FivesBlock> DecodeFivesBlock(std::span<const unsigned char> after_record) {
  namespace off = fives_block_offset;
  constexpr std::size_t kAt = kFivesBlockAt - kTailBlockAt;  // within `after_record`
  if (!DecodeWebBlock(after_record)) return std::nullopt;
  if (after_record.size() < kAt + kFivesBlockSize) return std::nullopt;
  const unsigned char* p = after_record.data() + kAt;
  if (!std::equal(kFivesBlockMagic.begin(), kFivesBlockMagic.end(), p + off::kMagic,
                  [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
    return std::nullopt;
  }
  FivesBlock block;
  DecodePath(p + off::kFivesfile, block.fivesfile);
  DecodePath(p + off::kWeekfivesfile, block.weekfivesfile);
  DecodePath(p + off::kMonthfivesfile, block.monthfivesfile);
  return block;
}

FivesBlockImage EncodeFivesBlock(const FivesBlock& block) {
  namespace off = fives_block_offset;
  FivesBlockImage image{};
  std::copy(kFivesBlockMagic.begin(), kFivesBlockMagic.end(), image.begin() + off::kMagic);
  EncodePath(image.data() + off::kFivesfile, block.fivesfile);
  EncodePath(image.data() + off::kWeekfivesfile, block.weekfivesfile);
  EncodePath(image.data() + off::kMonthfivesfile, block.monthfivesfile);
  return image;
}

}  // namespace vexal
