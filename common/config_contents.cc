/*
 * Settles whether the bytes are a configuration before decoding any of them, then hands the same
 * bytes after the record to the four block decoders.
 */
#include "common/config_contents.h"

#include "common/coding.h"

namespace vexal {

std::variant<ConfigContents, NotAConfiguration> DecodeConfigFile(
    std::span<const unsigned char> bytes) {
  if (bytes.size() < kConfrecSize) return NotAConfiguration{NotAConfiguration::Why::kTooShort};
  const std::span<const unsigned char> magic = bytes.subspan(kTailBlockAt);
  // Exactly 691 bytes skip the mark test. With 692 to 694, too few bytes remain for the four-byte
  // mark; the size test comes first because HasMark checks no bound.
  if (bytes.size() > kConfrecSize &&
      (magic.size() < kTailBlockMagic.size() || !HasMark(magic.data(), kTailBlockMagic))) {
    return NotAConfiguration{NotAConfiguration::Why::kForeign};
  }
  ConfigContents contents;
  contents.record = DecodeConfrec(bytes.first<kConfrecSize>());
  const std::span<const unsigned char> after_record = bytes.subspan(kTailBlockAt);
  contents.record_size = DecodeTailBlock(after_record);
  contents.periods = DecodePeriodBlock(after_record);
  contents.web = DecodeWebBlock(after_record);
  contents.fives = DecodeFivesBlock(after_record);
  return contents;
}

}  // namespace vexal
