// What a save writes: the record, then the blocks after it only when they
// carry something, the settings have them or the file already had them, a
// block of the file that the settings have not written as a new
// configuration's.
#include "editor/saved_image.h"

#include <gtest/gtest.h>

#include <string>

#include "common/confrec.h"

namespace vexal {
namespace {

using std::string_literals::operator""s;

const std::string kBlock239("VXE1\xef\x00\x00\x00", 8);
const std::string kBlock273("VXE1\x11\x01\x00\x00", 8);

/// A period block, "VXH1" and three 100-byte fields, each given as its raw
/// bytes and filled up with NULs.
std::string PeriodBytes(const std::string& week, const std::string& month,
                        const std::string& snapshots) {
  std::string block = "VXH1";
  for (const std::string& field : {week, month, snapshots}) {
    block += field + std::string(100 - field.size(), '\0');
  }
  return block;
}

PathField Field(const std::string& raw) {
  PathField field{};
  std::copy(raw.begin(), raw.end(), field.begin());
  return field;
}

TEST(SavedImage, WritesEachBlockThatCarriesSomethingOrIsThere) {
  struct Case {
    const char* what;
    std::uint16_t record_size;
    std::string week, month, snapshots;  // the period fields, raw
    BlocksRead read;                     // the blocks that the settings have
    BlocksRead file;                     // the blocks of the file written over
    std::string after_record;            // what the save writes after the 691-byte record
    std::string fivesfile = {};          // the FIVES block's first path, raw
  } cases[] = {
      {"239 and no paths: the record alone", 239, "", "", "", {}, {}, ""},
      {"273: the tail block", 273, "", "", "", {}, {}, kBlock273},
      {"239, the settings have the tail block",
       239,
       "",
       "",
       "",
       {.tail_block = true},
       {},
       kBlock239},
      {"a path set: both blocks",
       239,
       "week.ans",
       "",
       "",
       {},
       {},
       kBlock239 + PeriodBytes("week.ans", "", "")},
      {"273 and the folder set",
       273,
       "",
       "",
       "/snaps",
       {},
       {},
       kBlock273 + PeriodBytes("", "", "/snaps")},
      {"no path, but the settings have the period block",
       239,
       "",
       "",
       "",
       {.tail_block = true, .period_block = true},
       {},
       kBlock239 + PeriodBytes("", "", "")},
      {"the bytes after a field's NUL are kept",
       239,
       "\0old.ans"s,
       "m\0x"s,
       "",
       {.period_block = true},
       {},
       kBlock239 + PeriodBytes("\0old.ans"s, "m\0x"s, "")},
      // Over a file with more blocks than the settings: the one write still
      // covers each of them.
      {"over a file with the tail block", 239, "", "", "", {}, {.tail_block = true}, kBlock239},
      {"over a file with every block",
       239,
       "",
       "",
       "",
       {},
       {.tail_block = true, .period_block = true, .web_block = true, .fives_block = true},
       kBlock239 + PeriodBytes("", "", "") + "VXW1" + std::string(100, '\0') + "VXF1" +
           std::string(300, '\0')},
      {"a FIVES path set: all four blocks, the ones before it as a new configuration's",
       239,
       "",
       "",
       "",
       {},
       {},
       kBlock239 + PeriodBytes("", "", "") + "VXW1" + std::string(100, '\0') + "VXF1" +
           "fives.ans" + std::string(291, '\0'),
       "fives.ans"},
      {"the settings have the FIVES block, its paths empty",
       239,
       "week.ans",
       "",
       "",
       {.tail_block = true, .period_block = true, .web_block = true, .fives_block = true},
       {},
       kBlock239 + PeriodBytes("week.ans", "", "") + "VXW1" + std::string(100, '\0') + "VXF1" +
           std::string(300, '\0')},
      {"273 and a path over a file with the web block",
       273,
       "w",
       "",
       "",
       {.tail_block = true},
       {.tail_block = true, .period_block = true, .web_block = true},
       kBlock273 + PeriodBytes("w", "", "") + "VXW1" + std::string(100, '\0')},
  };
  Confrec record;
  record.userstoshow = 7;
  const ConfrecImage image = EncodeConfrec(record);
  const std::string record_bytes(image.begin(), image.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigSettings settings{.record = record, .user_record_size = c.record_size, .blocks = c.read};
    settings.period.weeklistfile = Field(c.week);
    settings.period.monthlistfile = Field(c.month);
    settings.period.snapshotdir = Field(c.snapshots);
    settings.fives.fivesfile = Field(c.fivesfile);
    const std::vector<unsigned char> saved = SavedBytes(settings, c.file);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), record_bytes + c.after_record);
  }
}

}  // namespace
}  // namespace vexal
