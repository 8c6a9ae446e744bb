#include "editor/saved_image.h"

#include "common/tail_block.h"

namespace vexal {

std::vector<unsigned char> SavedImage(const Confrec& record, std::uint16_t user_record_size,
                                      const PeriodBlock& period, const WebBlock& web,
                                      BlocksRead read) {
  const ConfrecImage image = EncodeConfrec(record);
  std::vector<unsigned char> bytes(image.begin(), image.end());
  const bool web_block = read.web_block || !FieldText(web.webfolder).empty();
  const bool period_block = web_block || read.period_block || HasAnyPeriodField(period);
  if (period_block || read.tail_block || user_record_size == kCurrentUserRecordSize) {
    const TailBlockImage tail = EncodeTailBlock(user_record_size);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
  }
  if (period_block) {
    const PeriodBlockImage block = EncodePeriodBlock(period);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  if (web_block) {
    const WebBlockImage block = EncodeWebBlock(web);
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  return bytes;
}

std::vector<unsigned char> SavedBytes(const ConfigSettings& settings) {
  return SavedImage(settings.record, settings.user_record_size, settings.period, settings.web,
                    settings.blocks);
}

}  // namespace vexal
