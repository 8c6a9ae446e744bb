/*
 * Reads and writes the period block behind the tail block, and answers from its fields whether it
 * is worth saving and whether it makes bulletins.
 */
#include "common/period_block.h"

#include "common/coding.h"

namespace vexal {
std::optional<PeriodBlock> DecodePeriodBlock(std::span<const unsigned char> after_record) {
  namespace off = period_block_offset;
  // Only whether the tail block counts matters here; its decoded fields are dropped.
  if (!DecodeTailBlock(after_record)) return std::nullopt;
  // Bytes beyond the 304 are accepted, since further blocks may follow.
  if (after_record.size() < kTailBlockSize + kPeriodBlockSize) return std::nullopt;
  const unsigned char* p = after_record.data() + kTailBlockSize;
  if (!HasMark(p + off::kMagic, kPeriodBlockMagic)) return std::nullopt;
  PeriodBlock block;
  DecodeText(p + off::kWeeklistfile, block.weeklistfile);
  DecodeText(p + off::kMonthlistfile, block.monthlistfile);
  DecodeText(p + off::kSnapshotdir, block.snapshotdir);
  return block;
}

PeriodBlockImage EncodePeriodBlock(const PeriodBlock& block) {
  namespace off = period_block_offset;
  PeriodBlockImage image{};
  EncodeMark(image.data() + off::kMagic, kPeriodBlockMagic);
  EncodeText(image.data() + off::kWeeklistfile, block.weeklistfile);
  EncodeText(image.data() + off::kMonthlistfile, block.monthlistfile);
  EncodeText(image.data() + off::kSnapshotdir, block.snapshotdir);
  return image;
}

bool HasAnyPeriodField(const PeriodBlock& block) {
  return !FieldText(block.weeklistfile).empty() || !FieldText(block.monthlistfile).empty() ||
         !FieldText(block.snapshotdir).empty();
}

// Stricter than HasAnyPeriodField: a block with only a WEEK path has a field to save but makes no
// bulletins, and neither does a snapshot folder alone.
bool MakesPeriodBulletins(const PeriodBlock& block) {
  return !FieldText(block.snapshotdir).empty() &&
         (!FieldText(block.weeklistfile).empty() || !FieldText(block.monthlistfile).empty());
}

}  // namespace vexal
