/*
 * Pins down which bytes DecodeConfigFile accepts as a configuration and which reason it gives for
 * refusing the others. A table lists inputs around the 691-byte record length and the magic that
 * may follow it; one loop decodes each row and checks which alternative of the returned variant it
 * holds.
 */
#include "common/config_contents.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace vexal {
namespace {

/// A record of 691 bytes of 'r' followed by `after`.
std::string FileOf(const std::string& after) { return std::string(691, 'r') + after; }

std::variant<ConfigContents, NotAConfiguration> Decode(const std::string& bytes) {
  return DecodeConfigFile(
      std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

TEST(ConfigContents, WhatIsAConfigurationByLengthAndMagic) {
  using Why = NotAConfiguration::Why;
  // The length 4 is passed because a plain literal would end at its first NUL. Little-endian, 0x11
  // + 0x01 * 256 = 273.
  const std::string size273("\x11\x01\0\0", 4);
  const struct {
    const char* name;
    std::string bytes;
    std::optional<Why> refused;  // none: a configuration
    std::optional<std::uint16_t> record_size;
  } cases[] = {
      {"empty", "", Why::kTooShort, {}},
      {"690 bytes", std::string(690, 'r'), Why::kTooShort, {}},
      {"691 bytes", FileOf(""), {}, {}},
      {"one byte more", FileOf("V"), Why::kForeign, {}},
      {"the magic cut short", FileOf("VXE"), Why::kForeign, {}},
      {"the magic alone", FileOf("VXE1"), {}, {}},
      {"the magic and a size", FileOf("VXE1" + size273), {}, 273},
      {"9 bytes more without the magic", FileOf("123456789"), Why::kForeign, {}},
      {"the magic in another case", FileOf("vxe1" + size273), Why::kForeign, {}},
      {"a user file's bytes", std::string(3 * 239, '\0'), Why::kForeign, {}},
  };
  // The user file row is 3 * 239 = 717 bytes, long enough for a record, so the refusal must come
  // from the missing magic and not from the length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = Decode(c.bytes);
    if (c.refused) {
      ASSERT_TRUE(std::holds_alternative<NotAConfiguration>(decoded));
      EXPECT_EQ(std::get<NotAConfiguration>(decoded).why, *c.refused);
    } else {
      ASSERT_TRUE(std::holds_alternative<ConfigContents>(decoded));
      EXPECT_EQ(std::get<ConfigContents>(decoded).record_size, c.record_size);
    }
  }
}

}  // namespace
}  // namespace vexal
