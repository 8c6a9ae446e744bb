/*
 * Checks what a configuration file's bytes decode to, on files built in memory from a 691-byte
 * record and the blocks that may follow it. DecodeConfigFile gives either the contents or the
 * reason for a refusal, and each table row fixes which is expected. The first test settles what is
 * accepted at all, the second which optional blocks count in an accepted file. Offsets and sizes
 * are literals, so that a changed layout fails here.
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

// Fewer than 691 bytes are too short, exactly 691 are a bare record, and a longer file needs VXE1
// straight after the record. The row of zeros is 3 * 239 = 717 bytes, long enough, and fails on
// the magic.
TEST(ConfigContents, WhatIsAConfigurationByLengthAndMagic) {
  using Why = NotAConfiguration::Why;
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // Low byte first, 0x11 + 0x01 * 256 is 273.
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = Decode(c.bytes);
    if (c.refused) {
      ASSERT_TRUE(std::holds_alternative<NotAConfiguration>(decoded));
      EXPECT_EQ(std::get<NotAConfiguration>(decoded).why, *c.refused);
    } else {
      ASSERT_TRUE(std::holds_alternative<ConfigContents>(decoded));
      // Both sides are optionals: a file without a size must yield none, not 0.
      EXPECT_EQ(std::get<ConfigContents>(decoded).record_size, c.record_size);
    }
  }
}

// The blocks form a chain: with VXH0 at 699 the web and FIVES magics are still intact, yet none of
// the three counts.
TEST(ConfigContents, EachBlockCountsOnlyAfterTheOnesBeforeIt) {
  // The record and the four blocks at their literal offsets.
  std::string whole = FileOf(std::string(1411 - 691, '\0'));
  whole.replace(691, 8, std::string("VXE1\x11\x01\0\0", 8));
  whole.replace(699, 4, "VXH1");
  whole.replace(1003, 4, "VXW1");
  whole.replace(1107, 4, "VXF1");
  whole.replace(1111, 5, "f.ans");
  const struct {
    const char* name;
    std::string bytes;
    bool periods, web, fives;
  } cases[] = {
      {"all four blocks", whole, true, true, true},
      {"bytes after them", whole + "more", true, true, true},
      {"the FIVES block one byte short", whole.substr(0, 1410), true, true, false},
      {"up to the web block", whole.substr(0, 1107), true, true, false},
      {"the web block one byte short", whole.substr(0, 1106), true, false, false},
      {"no web block", std::string(whole).replace(1003, 4, "VXW0"), true, false, false},
      {"no period block", std::string(whole).replace(699, 4, "VXH0"), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = Decode(c.bytes);
    ASSERT_TRUE(std::holds_alternative<ConfigContents>(decoded));
    const ConfigContents& contents = std::get<ConfigContents>(decoded);
    EXPECT_EQ(contents.periods.has_value(), c.periods);
    EXPECT_EQ(contents.web.has_value(), c.web);
    // An ASSERT, since the block is dereferenced next.
    ASSERT_EQ(contents.fives.has_value(), c.fives);
    if (c.fives) {
      EXPECT_EQ(FieldText(contents.fives->fivesfile), "f.ans");
    }
  }
  // The read buffer holds the whole FIVES block.
  EXPECT_EQ(ConfigFileBytes{}.size(), 1411u);
}

}  // namespace
}  // namespace vexal
