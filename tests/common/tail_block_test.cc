/*
 * Checks the 8-byte tail block that follows the record: a magic, a little-endian user record size
 * and two reserved bytes. Decoding runs over a table of inputs, where an empty optional means that
 * no block counts; encoding is compared with literal bytes and then decoded again.
 */
#include "common/tail_block.h"

#include <gtest/gtest.h>

#include <string>

namespace vexal {
namespace {

std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(TailBlock, CountsOnlyWithAllEightBytesStartingWithTheMagic) {
  using std::string_literals::operator""s;
  struct Case {
    const char* what;
    std::string after_record;
    std::optional<std::uint16_t> size;
  } cases[] = {
      {"nothing after the record", "", std::nullopt},
      {"239", "VXE1\xef\x00\x00\x00"s, 239},
      {"273, little-endian", "VXE1\x11\x01\x00\x00"s, 273},
      {"unknown size is returned as stored", "VXE1\x00\x02\x00\x00"s, 512},
      {"reserved bytes are ignored", "VXE1\x11\x01\xff\xee"s, 273},
      {"more bytes after the block", "VXE1\x11\x01\x00\x00tail"s, 273},
      {"seven bytes", "VXE1\x11\x01\x00"s, std::nullopt},
      {"four bytes", "VXE1", std::nullopt},
      {"another magic", "VXE2\x11\x01\x00\x00"s, std::nullopt},
      {"magic in lower case", "vxe1\x11\x01\x00\x00"s, std::nullopt},
      {"other bytes, as files before the block had", "TAIL-BYTE", std::nullopt},
  };
  // A size is handed back without being judged: 0x00 0x02 gives 512, though the row calls it
  // unknown.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeTailBlock(Bytes(c.after_record)), c.size) << c.what;
  }
}

TEST(TailBlock, EncodesMagicSizeAndZeroReservedBytes) {
  using std::string_literals::operator""s;
  const TailBlockImage image = EncodeTailBlock(273);
  EXPECT_EQ(std::string(image.begin(), image.end()), "VXE1\x11\x01\x00\x00"s);
  // 65535 sets both size bytes to 0xff, the top of the 16-bit range.
  for (std::uint16_t size : {kOlderUserRecordSize, kCurrentUserRecordSize, std::uint16_t{65535}}) {
    EXPECT_EQ(DecodeTailBlock(EncodeTailBlock(size)), size) << size;
  }
  // The 691-byte record and the 8 bytes of this block.
  EXPECT_EQ(kConfigFileReadSize, 699u);
}

}  // namespace
}  // namespace vexal
