/*
 * Checks the period block, the part of the configuration file that holds two list paths and a
 * snapshot folder. The tests build a whole file at literal offsets, cut off the record and decode
 * the rest, or encode a block and compare its image with the same file from byte 699. They also
 * cover when a block counts as present and which filled fields switch the period bulletins on.
 */
#include "common/period_block.h"

#include <gtest/gtest.h>

#include <string>

namespace vexal {
namespace {

using std::string_literals::operator""s;

// The span points into the string and does not own it. A temporary argument lives until the end of
// the full expression, so the result must be used within the same call.
std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A whole 1003-byte configuration file written at the literal offsets of the
// format: the record (zeros), the tail block at 691, the period block at 699
// with its paths at 703, 803 and 903.
std::string FileWithBlock(const std::string& week, const std::string& month,
                          const std::string& dir) {
  // Each replace below covers as many bytes as it writes, so the file stays 1003 bytes long. A
  // shorter path is followed by the zeros already there; one of 100 characters runs up to the next
  // field (703 + 100 = 803) and leaves no NUL.
  std::string file(1003, '\0');
  file.replace(691, 8, "VXE1\x11\x01\x00\x00"s);
  file.replace(699, 4, "VXH1");
  file.replace(703, week.size(), week);
  file.replace(803, month.size(), month);
  file.replace(903, dir.size(), dir);
  return file;
}

// Offsets drop by 691 here: the tail block is at 0, the period block's magic at 8 and its first
// path at 12. The whole is 1003 - 691 = 312 bytes.
std::string AfterRecord(const std::string& file) { return file.substr(691); }

TEST(PeriodBlock, DecodesThePathsAtTheirOffsets) {
  const std::string file = FileWithBlock("/bbs/week.ans", "/bbs/month.ans", "/bbs/snap");
  const std::optional<PeriodBlock> block = DecodePeriodBlock(Bytes(AfterRecord(file)));
  ASSERT_TRUE(block);
  EXPECT_EQ(FieldText(block->weeklistfile), "/bbs/week.ans");
  EXPECT_EQ(FieldText(block->monthlistfile), "/bbs/month.ans");
  EXPECT_EQ(FieldText(block->snapshotdir), "/bbs/snap");
  EXPECT_EQ(kPeriodBlockAt, 699u);
  EXPECT_EQ(kConfigFileWithPeriodBlockSize, 1003u);
}

TEST(PeriodBlock, CountsOnlyWholeAfterACountingTailBlock) {
  const std::string whole = AfterRecord(FileWithBlock("w", "m", "d"));
  // Each variant changes one thing in the whole block, so a wrong result points to a single rule.
  std::string unknown_size = whole;
  unknown_size.replace(4, 2, "\x00\x02"s);  // the tail block names 512
  std::string no_tail = whole;
  no_tail.replace(0, 4, "VXE2");
  std::string other_magic = whole;
  other_magic.replace(8, 4, "VXH2");
  std::string lower_magic = whole;
  lower_magic.replace(8, 4, "vxh1");
  struct Case {
    const char* what;
    std::string after_record;
    bool counts;
  } cases[] = {
      {"the whole block", whole, true},
      {"bytes after the block", whole + "tail", true},
      {"a tail block of any size", unknown_size, true},
      {"nothing after the record", "", false},
      {"the tail block alone", whole.substr(0, 8), false},
      {"the magic alone", whole.substr(0, 12), false},
      {"one byte short", whole.substr(0, whole.size() - 1), false},
      {"no tail block before it", no_tail, false},
      {"another magic", other_magic, false},
      {"the magic in lower case", lower_magic, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodePeriodBlock(Bytes(c.after_record)).has_value(), c.counts) << c.what;
  }
}

TEST(PeriodBlock, APathWithoutNulIsItsWholeWidth) {
  const std::string full(100, 'x');
  const std::optional<PeriodBlock> block =
      DecodePeriodBlock(Bytes(AfterRecord(FileWithBlock(full, "", full))));
  ASSERT_TRUE(block);
  EXPECT_EQ(FieldText(block->weeklistfile), full);
  EXPECT_EQ(FieldText(block->monthlistfile), "");
  EXPECT_EQ(FieldText(block->snapshotdir), full);
}

TEST(PeriodBlock, EncodesAtTheOffsetsKeepingBytesAfterEachNul) {
  // The s suffix keeps the text after the embedded NUL, which stands for leftovers of a longer
  // path.
  const std::string file =
      FileWithBlock("old-week\0junk-w"s, "old-month\0junk-m"s, "old-dir\0junk-d"s);
  PeriodBlock block = *DecodePeriodBlock(Bytes(AfterRecord(file)));
  SetFieldText(block.weeklistfile, "w");
  SetFieldText(block.snapshotdir, "");

  // The expected bytes are the old ones with just the new text and its NUL laid over them:
  // "old-week" becomes "w", NUL, "d-week", and "old-dir" loses its 'o' to a NUL. The month path is
  // not set, so it must come back whole, junk included.
  std::string expected = file.substr(699);
  expected.replace(703 - 699, 2, "w\0"s);
  expected.replace(903 - 699, 1, "\0"s);
  const PeriodBlockImage image = EncodePeriodBlock(block);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);
}

TEST(PeriodBlock, ANewBlockIsTheMagicAndZeros) {
  PeriodBlock block;
  SetFieldText(block.monthlistfile, "m.ans");
  std::string expected = FileWithBlock("", "m.ans", "").substr(699);
  const PeriodBlockImage image = EncodePeriodBlock(block);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);
}

// One filled field is enough for HasAnyPeriodField. MakesPeriodBulletins needs the snapshot folder
// and at least one of the two lists: "w" and "m" without a folder give false.
TEST(PeriodBlock, WhichFieldsSwitchThePeriodBulletinsOn) {
  struct Case {
    const char* week;
    const char* month;
    const char* dir;
    bool any_field;
    bool makes_bulletins;
  } cases[] = {
      {"", "", "", false, false},  {"w", "", "", true, false}, {"", "", "d", true, false},
      {"w", "", "d", true, true},  {"", "m", "d", true, true}, {"w", "m", "d", true, true},
      {"w", "m", "", true, false},
  };
  for (const Case& c : cases) {
    PeriodBlock block;
    SetFieldText(block.weeklistfile, c.week);
    SetFieldText(block.monthlistfile, c.month);
    SetFieldText(block.snapshotdir, c.dir);
    EXPECT_EQ(HasAnyPeriodField(block), c.any_field) << c.week << "|" << c.month << "|" << c.dir;
    EXPECT_EQ(MakesPeriodBulletins(block), c.makes_bulletins)
        << c.week << "|" << c.month << "|" << c.dir;
  }
}

}  // namespace
}  // namespace vexal
