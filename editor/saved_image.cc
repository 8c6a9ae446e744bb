/*
 * Builds the byte string of a save by first deciding which blocks it needs and then appending them
 * to the encoded record in file order. The decisions run from the last block to the first, because
 * a block is found only behind the ones before it.
 */
#include "editor/saved_image.h"

#include "common/tail_block.h"

namespace vexal {

std::vector<unsigned char> SavedBytes(const ConfigSettings& settings, BlocksRead file_blocks) {
  const ConfrecImage image = EncodeConfrec(settings.record);
  std::vector<unsigned char> bytes(image.begin(), image.end());
  const BlocksRead& held = settings.blocks;
  const FivesBlock& fives = settings.fives;
  // Each flag feeds the next one down. With only weekfivesfile set, this one is true and makes the
  // web, period and tail blocks true as well, 1411 bytes in all.
  const bool fives_block =
      held.fives_block || file_blocks.fives_block || !FieldText(fives.fivesfile).empty() ||
      !FieldText(fives.weekfivesfile).empty() || !FieldText(fives.monthfivesfile).empty();
  const bool web_block = fives_block || held.web_block || file_blocks.web_block ||
                         !FieldText(settings.web.webfolder).empty();
  const bool period_block = web_block || held.period_block || file_blocks.period_block ||
                            HasAnyPeriodField(settings.period);
  // The tail block can also stand alone, for the record size it names.
  if (period_block || held.tail_block || file_blocks.tail_block ||
      settings.user_record_size == kCurrentUserRecordSize) {
    const TailBlockImage tail = EncodeTailBlock(settings.user_record_size);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
  }
  if (period_block) {
    const PeriodBlockImage block = EncodePeriodBlock(settings.period);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  if (web_block) {
    const WebBlockImage block = EncodeWebBlock(settings.web);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  if (fives_block) {
    const FivesBlockImage block = EncodeFivesBlock(fives);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  return bytes;
}

}  // namespace vexal
