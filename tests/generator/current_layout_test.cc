// Whole runs over user files of the board's current 273-byte layout, chosen by
// the tail block after the configuration record, in-process at the golden
// files' moment: a board against its golden files (golden/current/), the tail
// block's cases, and the warning for a user file that fits the other layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "common/tail_block.h"
#include "tests/generator/golden.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"
#include "tests/support/version.h"

namespace vexal {
namespace {

using testing::CurrentUser;
using testing::ReadFile;
using testing::WriteFile;

// What each log begins with at the golden moment. Failed runs compare the whole log with this and
// one error line, so a further line logged before the error breaks them.
constexpr char kLogStart[] =
    "--------------------  5.3.2026, 07.09  -------------------" CRLF LOG_VERSION_LINE;
constexpr char kApexBegins[] = "* APEX bulletin is now being written" CRLF;

// Built from iterators because the block holds NUL bytes: the size 240 is stored as F0 00, and a C
// string would end there. The low byte comes first, as the bytes 11 01 for 273 in the cases below
// show.
std::string TailBlock(std::uint16_t record_size) {
  TailBlockImage block = EncodeTailBlock(record_size);
  return std::string(block.begin(), block.end());
}

// ---------------------------------------------------------------------------
// A board of the current layout against its golden files.

std::vector<CurrentUser> CurrentBoardUsers() {
  // Twelve records whose place in the file matters, since the golden files were made from this
  // order. A change to any figure here needs the golden files to follow.
  return {
      {.user = {.username = "Sysop",
                .calls = 5000,
                .msgsleft = 900,
                .timeinbank = 600,
                .resume = 1,
                .kbup = 90000}},
      // Deleted accounts: the first would lead the APEX list, the second the
      // DREGS list; neither is counted anywhere.
      {.user = {.username = "Killed Account",
                .calls = 90000,
                .msgsleft = 9000,
                .filesup = 900,
                .timeinbank = 9000,
                .resume = 1,
                .kbup = 900000},
       .state = 2},
      {.user = {.username = "Killed And Booted",
                .filesdown = 90000,
                .timeinbank = 9000,
                .resume = 1,
                .kbdown = 900000},
       .state = 3},
      {.user = {.username = "Ann Archer",
                .calls = 120,
                .msgsleft = 40,
                .filesup = 12,
                .filesdown = 30,
                .timeinbank = 60,
                .resume = 1,
                .kbup = 5120,
                .kbdown = 20480}},
      {.user = {.username = "Refused Ray", .calls = 80, .msgsleft = 10}, .state = 1},
      {.user = {.username = "Unverified Uma", .calls = 3, .timeinbank = 5, .kbup = 1, .kbdown = 1},
       .state = 4},
      {.user = {.username = "ILSE MARROW", .calls = 2, .timeinbank = 10, .resume = 7}},
      // 30 bytes and no NUL: the name fills its field.
      {.user = {.username = "Thirty Byte Name Without A Nul",
                .calls = 44,
                .msgsleft = 21,
                .filesup = 3,
                .filesdown = 8,
                .resume = 1,
                .kbup = 64,
                .kbdown = 2048}},
      // Figures wider than their columns, points still within range.
      {.user = {.username = "Wide Figures",
                .calls = 99999999,
                .msgsleft = 4000000000u,
                .filesup = 123456,
                .filesdown = 4294967295u,
                .timeinbank = 65535,
                .resume = 0x80000000u,
                .kbup = 4294967295u,
                .kbdown = 3999999999u}},
      // Points beyond the 32-bit range: counted, never listed.
      {.user = {.username = "Overflowing Olga", .calls = 4294967295u}},
      {.user = {.username = "Dee \x1b[5mBlink\x07",
                .calls = 15,
                .msgsleft = 2,
                .filesup = 1,
                .filesdown = 4,
                .kbup = 293,
                .kbdown = 878}},
      {.user = {.username = "Gil Grim", .calls = 5, .filesdown = 60, .kbdown = 81920}},
  };
}

TEST(CurrentLayout, BoardMatchesItsGoldenFiles) {
  testing::TempDir dir;
  Confrec config = testing::PlainConfig(dir.path(), 12);
  // With these weights the points of "Wide Figures" come to about -1244 million, inside the signed
  // 32-bit range: its 4294967295 files down at -0.5 outweigh the calls and messages. The
  // 4294967295 calls of "Overflowing Olga" at 1.0 each lie beyond 2147483647.
  testing::SetPointWeights(config, {.kbup = 0.01f,
                                    .kbdown = -0.01f,
                                    .call = 1.0f,
                                    .fileup = 0.5f,
                                    .filedown = -0.5f,
                                    .msg = 0.2f});
  ChartColors(config);
  // Differs from the user's name "Sysop" in case only, so the golden files also fix how an
  // excluded name is compared.
  SetFieldText(config.excluded[0], "SYSOP");
  // The block stands directly behind the encoded record; without it the run would read the user
  // file as 239-byte records.
  WriteFile(dir.File("board.cfg"), testing::EncodeConfig(config) + TailBlock(273));
  // A partial record at the end, the first 200 bytes of a user's record.
  const std::string partial =
      testing::EncodeCurrentUser({.user = {.username = "Partial", .calls = 1}}).substr(0, 200);
  // 12 x 273 + 200 = 3476 bytes, a multiple of neither 273 nor 239. The size check therefore lets
  // the run go on, and the golden files show what becomes of the last 200 bytes.
  WriteFile(dir.File("users.dat"), testing::CurrentUserFile(CurrentBoardUsers()) + partial);

  const GoldenRun run = RunAtGoldenTime(dir);
  EXPECT_EQ(run.exit_code, kExitSuccess);
  EXPECT_EQ(run.console, "");

  ExpectGoldenFiles("current", dir);
}

// ---------------------------------------------------------------------------
// The tail block.

TEST(CurrentLayout, TailBlockChoosesTheRecordSizeOrFailsTheRun) {
  using std::string_literals::operator""s;
  // Eight 273-byte records and a byte are 9 whole 239-byte ones: the totals
  // line tells which layout the run read. (Without the byte the file would
  // plainly hold 273-byte records, which fails a run configured for 239.)
  const std::vector<CurrentUser> users(8, CurrentUser{.user = {.username = "Uno", .calls = 1}});
  // 8 x 273 + 1 = 2185 bytes: 8 records of 273 with 1 byte over, or 9 of 239 with 34 over. Neither
  // size divides it, so each configured size is accepted and gives a count of its own.
  const std::string user_file = testing::CurrentUserFile(users) + "x";
  // The blank after the figure belongs to the search text: it keeps 9 from matching a longer
  // number that begins with 9.
  constexpr char kRead239[] = "Total users: " BOLD_GREEN "9 ";
  constexpr char kRead273[] = "Total users: " BOLD_GREEN "8 ";
  // The configuration record has 691 bytes, so 698 leaves 7 bytes of the 8-byte block and 695 only
  // its first four. Both cases fall back to 239, as if there were no block, while a complete block
  // with a size other than 239 or 273 fails the run.
  struct Case {
    const char* what;
    std::string after_record;
    const char* totals;        // the layout read, or nullptr for a failed run
    std::string failure_size;  // the size in the failure messages
  } cases[] = {
      {"no block", "", kRead239, ""},
      {"239", TailBlock(239), kRead239, ""},
      {"273", TailBlock(273), kRead273, ""},
      {"273, reserved bytes not 0", "VXE1\x11\x01\xff\xff"s, kRead273, ""},
      {"273 followed by more bytes", TailBlock(273) + "more bytes", kRead273, ""},
      {"698 bytes: the block incomplete", TailBlock(273).substr(0, 7), kRead239, ""},
      {"695 bytes", "VXE1", kRead239, ""},
      {"unknown size 0", TailBlock(0), nullptr, "0"},
      {"unknown size 240", TailBlock(240) + "more", nullptr, "240"},
      {"unknown size 65535", TailBlock(65535), nullptr, "65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    Confrec config = testing::PlainConfig(dir.path(), 1);
    const std::string cfg = dir.File("board.cfg");
    WriteFile(cfg, testing::EncodeConfig(config) + c.after_record);
    WriteFile(dir.File("users.dat"), user_file);
    // Present before each run, so that a failed run can be seen to leave the old bulletin as it
    // was.
    WriteFile(dir.File("apex.ans"), "old bulletin");
    const GoldenRun run = RunAtGoldenTime(dir);
    const std::string log = ReadFile(dir.File("vexal.log")).value_or("");
    if (c.totals != nullptr) {
      EXPECT_EQ(run.exit_code, kExitSuccess);
      // The count is looked for in two bulletins, since both print the totals line and both must
      // come from the same layout.
      EXPECT_NE(ReadFile(dir.File("tally.ans")).value_or("").find(c.totals), std::string::npos);
      EXPECT_NE(ReadFile(dir.File("apex.ans")).value_or("").find(c.totals), std::string::npos);
    } else {
      EXPECT_EQ(run.exit_code, kExitFailure);
      EXPECT_EQ(run.console,
                "FATAL ERROR: UNKNOWN USER RECORD SIZE " + c.failure_size + " IN " + cfg + "!!!\n");
      // The brackets make a std::string first. Without them the array and the literal would be
      // added as two pointers, which does not compile.
      EXPECT_EQ(log, kLogStart + ("* ERROR: Unknown user record size " + c.failure_size + " in " +
                                  cfg + "!" CRLF));
      EXPECT_EQ(run.errors, "") << "no reason of the system's";
      EXPECT_EQ(ReadFile(dir.File("apex.ans")), "old bulletin");
      EXPECT_FALSE(testing::FileExists(dir.File("dregs.ans")));
      EXPECT_FALSE(testing::FileExists(dir.File("tally.ans")));
    }
  }
}

TEST(CurrentLayout, ShortOrForeignConfigurationFailsTheRunTouchingNothing) {
  // 691 bytes without a block, a length that is valid on its own. The cases spoil it by cutting a
  // byte off or by adding bytes that do not begin a block.
  const std::string record = testing::EncodeConfig(testing::PlainConfig("/board", 1));
  const struct {
    const char* what;
    // One "V" behind the record is refused, though the four bytes "VXE1" are accepted in the test
    // above: an incomplete block passes only with its whole mark. The 5 x 239 = 1195 blanks are
    // long enough to hold a record, but what follows the first 691 bytes is no block.
    std::string bytes;
  } cases[] = {
      {"690 bytes", record.substr(0, 690)},
      {"692 bytes", record + "V"},
      {"other bytes after the record", record + "ZZZZZZZZZ"},
      {"a user file", std::string(5 * 239, '\x20')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string cfg = dir.File("board.cfg");
    WriteFile(cfg, c.bytes);
    WriteFile(dir.File("apex.ans"), "old bulletin");
    const GoldenRun run = RunAtGoldenTime(dir);
    EXPECT_EQ(run.exit_code, kExitFailure);
    EXPECT_EQ(run.console, "FATAL ERROR: CAN'T READ CONFIGURATION FILE " + cfg + "!!!\n");
    EXPECT_EQ(ReadFile(dir.File("vexal.log")).value_or(""),
              kLogStart + ("* ERROR: Can't read configuration file " + cfg + "!" CRLF));
    // The size named is that of the whole file, not of the part behind the record.
    EXPECT_EQ(run.errors, "vexal: " + cfg + " is not a configuration file (" +
                              std::to_string(c.bytes.size()) + " bytes)\n");
    // The configuration is compared as well, so a run that refuses it must not rewrite it either.
    EXPECT_EQ(ReadFile(cfg), c.bytes);
    EXPECT_EQ(ReadFile(dir.File("apex.ans")), "old bulletin");
  }
}

// ---------------------------------------------------------------------------
// A user file that fits the other record size only ends the run before any
// bulletin is touched.

TEST(CurrentLayout, AUserFileOfTheOtherSizeFailsTheRun) {
  struct Case {
    const char* what;
    std::string after_record;
    // The run stops only if the size is a multiple of the other record size and not of the
    // configured one. 273 x 4 = 1092 is no multiple of 239 and fails there, 239 x 273 is a
    // multiple of both and goes on, and an empty file tells nothing.
    std::size_t user_bytes;
    int holds, configured;  // 0: the run goes on
  } cases[] = {
      {"273-byte records, no block", "", 273 * 4, 273, 239},
      {"239-byte records, block 273", TailBlock(273), 239 * 4, 239, 273},
      {"one 273-byte record, block 239", TailBlock(239), 273, 273, 239},
      {"239-byte records as configured", "", 239 * 4, 0, 0},
      {"273-byte records as configured", TailBlock(273), 273 * 4, 0, 0},
      {"whole records of both sizes", "", 239 * 273, 0, 0},
      {"empty user file", TailBlock(273), 0, 0, 0},
      {"fits neither size", "", 273 * 4 + 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    WriteFile(dir.File("board.cfg"),
              testing::EncodeConfig(testing::PlainConfig(dir.path(), 1)) + c.after_record);
    const std::string users = dir.File("users.dat");
    // NUL bytes only: the records name nobody, so the length of the file alone decides the
    // outcome.
    WriteFile(users, std::string(c.user_bytes, '\0'));
    WriteFile(dir.File("apex.ans"), "old bulletin");
    const GoldenRun run = RunAtGoldenTime(dir);
    const std::string log = ReadFile(dir.File("vexal.log")).value_or("");
    if (c.holds == 0) {
      EXPECT_EQ(run.exit_code, kExitSuccess);
      EXPECT_EQ(run.errors, "");
      // Only the start of the log is compared. The APEX line has to follow directly, which shows
      // that nothing about the user file was logged between the two.
      EXPECT_EQ(log.substr(0, std::strlen(kLogStart) + std::strlen(kApexBegins)),
                std::string(kLogStart) + kApexBegins);
      // The checks below describe a failed run and would not hold for this case.
      continue;
    }
    const std::string holds = std::to_string(c.holds);
    // Shared by the log and the error output, which word the reason alike; the console has a
    // shorter line of its own in capitals.
    const std::string sizes = holds + "-byte records, not " + std::to_string(c.configured) +
                              "-byte ones; set the record size with key N of vexalcfg";
    EXPECT_EQ(run.exit_code, kExitFailure);
    EXPECT_EQ(run.console,
              "FATAL ERROR: BBBS USER FILE " + users + " HOLDS " + holds + "-BYTE RECORDS!!!\n");
    EXPECT_EQ(log, kLogStart + ("* ERROR: " + users + " holds " + sizes + "!" CRLF));
    EXPECT_EQ(run.errors, "vexal: " + users + " holds " + sizes + "\n");
    EXPECT_EQ(ReadFile(dir.File("apex.ans")), "old bulletin");
    // TALLY did not exist before, so its absence shows that the run ended without creating it,
    // just as the old APEX text shows that nothing was replaced.
    EXPECT_FALSE(testing::FileExists(dir.File("tally.ans")));
  }
}

}  // namespace
}  // namespace vexal
