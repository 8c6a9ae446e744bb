#include "common/config_contents.h"

namespace vexal {

std::variant<ConfigContents, NotAConfiguration> DecodeConfigFile(
    std::span<const unsigned char> bytes) {
  if (bytes.size() < kConfrecSize) return NotAConfiguration{NotAConfiguration::Why::kTooShort};
  ConfigContents contents;
  contents.record = DecodeConfrec(bytes.first<kConfrecSize>());
  const std::span<const unsigned char> after_record = bytes.subspan(kTailBlockAt);
  contents.record_size = DecodeTailBlock(after_record);
  contents.periods = DecodePeriodBlock(after_record);
  return contents;
}

}  // namespace vexal
