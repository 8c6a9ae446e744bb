#include "common/fives_block.h"

#include <gtest/gtest.h>

#include <string>

namespace vexal {
namespace {

using std::string_literals::operator""s;

std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A whole 1411-byte configuration file written at the literal offsets of the
// format: the record (zeros), the tail block at 691, the period block at 699,
// the web block at 1003 and the FIVES block at 1107 with its paths at 1111,
// 1211 and 1311.
std::string FileWithBlock(const std::string& fives, const std::string& week,
                          const std::string& month) {
  std::string file(1411, '\0');
  file.replace(691, 8, "VXE1\x11\x01\x00\x00"s);
  file.replace(699, 4, "VXH1");
  file.replace(1003, 4, "VXW1");
  file.replace(1107, 4, "VXF1");
  file.replace(1111, fives.size(), fives);
  file.replace(1211, week.size(), week);
  file.replace(1311, month.size(), month);
  return file;
}

std::string AfterRecord(const std::string& file) { return file.substr(691); }

TEST(FivesBlock, DecodesThePathsAtTheirOffsets) {
  const std::string file = FileWithBlock("/bbs/fives.ans", "/bbs/wfives.ans", "/bbs/mfives.ans");
  const std::optional<FivesBlock> block = DecodeFivesBlock(Bytes(AfterRecord(file)));
  ASSERT_TRUE(block);
  EXPECT_EQ(FieldText(block->fivesfile), "/bbs/fives.ans");
  EXPECT_EQ(FieldText(block->weekfivesfile), "/bbs/wfives.ans");
  EXPECT_EQ(FieldText(block->monthfivesfile), "/bbs/mfives.ans");
}

TEST(FivesBlock, APathWithoutNulIsItsWholeWidth) {
  const std::string full(100, 'x');
  const std::optional<FivesBlock> block =
      DecodeFivesBlock(Bytes(AfterRecord(FileWithBlock(full, "", full))));
  ASSERT_TRUE(block);
  EXPECT_EQ(FieldText(block->fivesfile), full);
  EXPECT_EQ(FieldText(block->weekfivesfile), "");
  EXPECT_EQ(FieldText(block->monthfivesfile), full);
}

TEST(FivesBlock, CountsOnlyWholeAfterACountingWebBlock) {
  const std::string whole = AfterRecord(FileWithBlock("f", "w", "m"));
  // Offsets below are within the bytes after the record: the tail block at 0,
  // the period block at 8, the web block at 312, the FIVES block at 416.
  auto changed = [&](std::size_t at, const std::string& bytes) {
    return std::string(whole).replace(at, bytes.size(), bytes);
  };
  struct Case {
    std::string what;
    std::string after_record;
    bool counts;
  } cases[] = {
      {"the whole block", whole, true},
      {"bytes after the block", whole + "tail", true},
      {"a tail block naming an unknown size", changed(4, "\x00\x02"s), true},
      {"another magic", changed(416, "VXF2"), false},
      {"the magic in lower case", changed(416, "vxf1"), false},
      {"the web block's magic in its place", changed(416, "VXW1"), false},
      {"no web block before it", changed(312, "VXW2"), false},
      {"no period block before the web block", changed(8, "VXH2"), false},
      {"no tail block before the period block", changed(0, "VXE2"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFivesBlock(Bytes(c.after_record)).has_value(), c.counts) << c.what;
  }
  // Every truncation: the web block alone, the magic alone, one byte short...
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(DecodeFivesBlock(Bytes(whole.substr(0, size))))
        << size << " bytes after the record";
  }
}

TEST(FivesBlock, EncodesAtTheOffsetsKeepingBytesAfterEachNul) {
  const std::string file =
      FileWithBlock("old-fives\0junk-f"s, "old-week\0junk-w"s, "old-month\0junk-m"s);
  FivesBlock block = *DecodeFivesBlock(Bytes(AfterRecord(file)));
  SetFieldText(block.fivesfile, "f");
  SetFieldText(block.monthfivesfile, "");

  std::string expected = file.substr(1107);
  expected.replace(1111 - 1107, 2, "f\0"s);
  expected.replace(1311 - 1107, 1, "\0"s);
  const FivesBlockImage image = EncodeFivesBlock(block);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);
  // And what is encoded decodes to the same block.
  const std::string reencoded = file.substr(0, 1107) + std::string(image.begin(), image.end());
  EXPECT_EQ(DecodeFivesBlock(Bytes(AfterRecord(reencoded))), block);
}

TEST(FivesBlock, ANewBlockIsTheMagicAndZeros) {
  FivesBlock block;
  SetFieldText(block.weekfivesfile, "w.ans");
  const std::string expected = FileWithBlock("", "w.ans", "").substr(1107);
  const FivesBlockImage image = EncodeFivesBlock(block);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);
}

}  // namespace
}  // namespace vexal
