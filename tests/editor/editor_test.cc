// Whole dialogues with the built vexalcfg, its input piped in: the complete
// console output, the exit code and the configuration file's bytes afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/editor/dialogue_texts.h"
#include "tests/support/files.h"
#include "tests/support/image_bytes.h"
#include "tests/support/process.h"
#include "tests/support/time_scale.h"
#include "tests/support/version.h"

namespace vexal {
namespace {

using namespace dialogue;
using testing::AtColor;
using testing::AtExcluded;
using testing::ImageBytes;
using testing::ReadFile;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFile;

const std::string kVexalcfg = VEXALCFG_PATH;

/// Runs the built vexalcfg in `dir` with `input` piped to it. However the run
/// ends, its output must end with kEndColors, which the output returned leaves
/// out, so that each test compares the dialogue itself.
RunResult RunVexalcfg(const TempDir& dir, std::string_view input,
                      std::vector<std::string> args = {"board.cfg"}) {
  args.insert(args.begin(), kVexalcfg);
  RunResult r = RunProgram(args, {.input = input, .dir = dir.path()});
  EXPECT_TRUE(r.output.ends_with(kEndColors)) << r.output;
  if (r.output.ends_with(kEndColors)) r.output.resize(r.output.size() - kEndColors.size());
  return r;
}

/// Runs the built vexalcfg in `dir` in one of the forms that show no
/// dialogue; `input` is piped to it. Neither its output nor its errors may
/// hold an ESC byte: scripts that never saw a menu get no escape sequence.
RunResult RunWithoutDialogue(const TempDir& dir, std::vector<std::string> args,
                             std::string_view input = "S") {
  args.insert(args.begin(), kVexalcfg);
  RunResult r = RunProgram(args, {.input = input, .dir = dir.path()});
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
  EXPECT_EQ(r.errors.find('\x1b'), std::string::npos) << r.errors;
  return r;
}

const std::array<std::string_view, 31> kChartNumber = {
    "",
    "\x1b[0;34m",
    "\x1b[0;32m",
    "\x1b[0;36m",
    "\x1b[0;31m",
    "\x1b[0;35m",
    "\x1b[0;33m",
    "\x1b[0;37m",
    "\x1b[1;30m",
    "\x1b[1;34m",
    "\x1b[1;32m",
    "\x1b[1;36m",
    "\x1b[1;31m",
    "\x1b[1;35m",
    "\x1b[1;33m",
    "\x1b[1;37m",
    "\x1b[0;5;34m",
    "\x1b[0;5;32m",
    "\x1b[0;5;36m",
    "\x1b[0;5;31m",
    "\x1b[0;5;35m",
    "\x1b[0;5;33m",
    "\x1b[0;5;37m",
    "\x1b[1;5;30m",
    "\x1b[1;5;34m",
    "\x1b[1;5;32m",
    "\x1b[1;5;36m",
    "\x1b[1;5;31m",
    "\x1b[1;5;35m",
    "\x1b[1;5;33m",
    "\x1b[1;5;37m",
};  // index = chart number; 0 unused

// The answers of a walk-through, in the order asked (A B C D G E F H I J K,
// then the colours), with one refused answer at A and one at the first colour.
const std::string kSettingsInput =
    "0\n5\n1.5\n-0.5\n2\n3\n0.1\n-1\nusers.dat\napex.ans\ndregs.ans\ntally.ans\n";
const std::string kColorsInput = "32\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n31\n";
const std::string kWalkThroughInput = kSettingsInput + kColorsInput;

/// The walk-through of kWalkThroughInput, then the main menu with `values`.
/// Each message stands right after the clear of the screen that follows it.
std::string WalkThroughThenMenu(const MenuValues& values) {
  std::string t = Prompt('A') + WithMessage(kInvalidValue, Prompt('A'));
  for (char key : std::string_view("BCDGEFHIJK")) t += Prompt(key);
  t += WithMessage(kAnsiWarning, ColorPrompt(1));
  t += WithMessage(kInvalidColor, ColorPrompt(1));
  for (int slot = 2; slot <= 11; ++slot) t += ColorPrompt(slot);
  return t + WithMessage(kColorPassDone, MainMenu(values));
}

const MenuValues kWalkThroughValues = {"5",        "1.5",       "-0.5",     "2.0",
                                       "0.1",      "-1.0",      "3.0",      "users.dat",
                                       "apex.ans", "dregs.ans", "tally.ans"};

TEST(Editor, NewFileWalkThroughThenSave) {
  TempDir dir;
  RunResult r = RunVexalcfg(dir, kWalkThroughInput + "S");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, WalkThroughThenMenu(kWalkThroughValues) + std::string(kCls));
  EXPECT_EQ(r.errors, "");

  ImageBytes expected;
  expected.U16(testing::kAtUsers, 5)
      .FloatBits(testing::kAtKbUp, 0x3fc00000)      // 1.5
      .FloatBits(testing::kAtKbDown, 0xbf000000)    // -0.5
      .FloatBits(testing::kAtCall, 0x40000000)      // 2.0
      .FloatBits(testing::kAtFileUp, 0x3dcccccd)    // 0.1, rounded to single precision
      .FloatBits(testing::kAtFileDown, 0xbf800000)  // -1.0
      .FloatBits(testing::kAtMsg, 0x40400000)       // 3.0
      .Raw(testing::kAtUserfile, "users.dat")
      .Raw(testing::kAtApex, "apex.ans")
      .Raw(testing::kAtDregs, "dregs.ans")
      .Raw(testing::kAtTally, "tally.ans");
  for (int slot = 1; slot <= 10; ++slot) expected.Raw(AtColor(slot), kChartNumber[slot]);
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), expected.str());
}

// A file made by other means: values out of range, fields without a NUL, and
// bytes after each NUL, with 9 bytes beyond the record.
ImageBytes ForeignFile() {
  ImageBytes image(700, '\0');
  image.U16(testing::kAtUsers, static_cast<std::uint16_t>(-5))
      .FloatBits(testing::kAtKbUp, 0x447a0000)    // 1000.0
      .FloatBits(testing::kAtKbDown, 0x3f333333)  // 0.7, a positive deduction
      .Raw(testing::kAtUserfile, std::string("C:\\BBBS\\USERS.DAT\0old-tail", 26))
      .Raw(testing::kAtTally, std::string(100, 'T'))
      .Raw(AtColor(1), "\x1b[0;31m")
      .Raw(AtColor(3), std::string("\x1b[1;5;33m\0", 10))
      .Raw(AtColor(5), "ABCDEFGHIJ")  // no NUL
      .Raw(AtExcluded(1), std::string("Longer Old Name\0zz", 18))
      .Raw(AtExcluded(4), std::string(31, 'N'))      // no NUL
      .Raw(691, std::string("VXE1\xef\0\0\0T", 9));  // a block and a byte after it
  return image;
}

/// What the main menu shows for ForeignFile(): values out of range as stored,
/// and a TALLY path with no NUL at its full width.
MenuValues ForeignFileShown() {
  return {"-5",
          "1000.0",
          "0.7",
          "0.0",
          "0.0",
          "0.0",
          "0.0",
          "C:\\BBBS\\USERS.DAT",
          "",
          "",
          std::string(100, 'T')};
}

TEST(Editor, SingleModeEditsKeepTheRestOfEachFieldAndTheTail) {
  TempDir dir;
  const ImageBytes before = ForeignFile();
  WriteFile(dir.File("board.cfg"), before.str());

  // H: a shorter path; L P 12: a colour; M b: an excluded name; then save.
  RunResult r = RunVexalcfg(dir, "hu.dat\nLp12\n0mbSysop\n0s", {"board.cfg", "ignored.cfg"});
  EXPECT_EQ(r.exit_code, 0);

  MenuValues shown = ForeignFileShown();
  std::string t = MainMenu(shown) + std::string(kCls) + Prompt('H');
  shown.userfile = "u.dat";
  t += MainMenu(shown) + std::string(kCls);
  std::array<std::string, 11> slots = {"\x1b[0;31m", "", "\x1b[1;5;33m", "", "ABCDEFGHIJ"};
  t += ColorMenu(slots) + std::string(kCls) + ColorPrompt(3);
  slots[2] = "\x1b[1;31m";
  t += ColorMenu(slots) + std::string(kCls) + MainMenu(shown) + std::string(kCls);
  std::array<std::string, 5> names = {"", "Longer Old Name", "", "", std::string(31, 'N')};
  t += ExclusionList(names) + std::string(kCls) + std::string(kNamePrompt);
  names[1] = "Sysop";
  t += ExclusionList(names) + std::string(kCls) + MainMenu(shown) + std::string(kCls);
  EXPECT_EQ(r.output, t);

  ImageBytes after = before;
  after.Raw(testing::kAtUserfile, std::string("u.dat\0", 6))
      .Raw(AtColor(3), std::string("\x1b[1;31m\0", 8))
      .Raw(AtExcluded(1), std::string("Sysop\0", 6));
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), after.str());
  EXPECT_EQ(ReadFile(dir.File("ignored.cfg")), std::nullopt);
}

TEST(Editor, AbortLeavesTheFileAsItWas) {
  TempDir dir;
  const ImageBytes before = ForeignFile();
  WriteFile(dir.File("board.cfg"), before.str());
  RunResult r = RunVexalcfg(dir, "a42\n0");
  EXPECT_EQ(r.exit_code, 0);
  MenuValues shown = ForeignFileShown();
  std::string t = MainMenu(shown) + std::string(kCls) + Prompt('A');
  shown.users = "42";
  t += MainMenu(shown) + std::string(kCls);
  EXPECT_EQ(r.output, t);
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), before.str());
}

// The tail blocks that name the two record sizes.
const std::string kBlock239("VXE1\xef\x00\x00\x00", 8);
const std::string kBlock273("VXE1\x11\x01\x00\x00", 8);

TEST(Editor, AFileThatIsNotAConfigurationIsNeitherEditedNorShown) {
  const std::string record = ImageBytes().U16(testing::kAtUsers, 7).str();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"692 bytes", record + "V"},
      {"other bytes after the record", record + "TAIL-BYTE"},
      {"a period block without a record-size block",
       record + "XXXXXXXXVXH1" + std::string(300, '\0')},
      {"a user file", std::string(4 * 239, 'u')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("board.cfg"), c.bytes);
    const std::string refusal = "vexalcfg: board.cfg is not a configuration file (" +
                                std::to_string(c.bytes.size()) + " bytes)\n";
    RunResult r = RunVexalcfg(dir, "x" + kWalkThroughInput + "S");
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, refusal);
    RunResult shown = RunProgram({kVexalcfg, "--show", "board.cfg"}, {.dir = dir.path()});
    EXPECT_EQ(shown.exit_code, 99);
    EXPECT_EQ(shown.errors, refusal);
    EXPECT_EQ(ReadFile(dir.File("board.cfg")), c.bytes);
  }
}

TEST(Editor, AReadThatFailsIsNoDamage) {
  // Its start is no mapped address: every read of it fails.
  TempDir dir;
  RunResult r = RunVexalcfg(dir, "x" + kWalkThroughInput + "S", {"/proc/self/mem"});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, "") << "no damaged-file question";
  EXPECT_EQ(r.errors, "vexalcfg: /proc/self/mem: Input/output error\n");
}

/// An editor run on a file of `bytes` that types `keys` at the main menu and
/// then S: the run, and the file's bytes after it.
struct SavedRun {
  RunResult run;
  std::optional<std::string> file;
};

SavedRun SaveAfterKeys(const std::string& bytes, const std::string& keys) {
  TempDir dir;
  WriteFile(dir.File("board.cfg"), bytes);
  RunResult r = RunVexalcfg(dir, keys + "S");
  return {std::move(r), ReadFile(dir.File("board.cfg"))};
}

TEST(Editor, TailBlockIsShownWithKeyNAndSavedWhenNeeded) {
  using std::string_literals::operator""s;
  struct Case {
    const char* what;
    std::string after_record;  // the file's bytes after the record, before the run
    std::string shown;         // the record size the menu shows first
    std::string keys;          // pressed at the main menu before S
    std::string saved_after;   // the file's bytes after the record, after the save
  } cases[] = {
      {"no block", "", "239", "", ""},
      {"no block, N", "", "239", "N", kBlock273},
      {"no block, N twice", "", "239", "Nn", ""},
      {"239", kBlock239, "239", "", kBlock239},
      {"239, N", kBlock239, "239", "n", kBlock273},
      {"273", kBlock273, "273", "", kBlock273},
      {"273, N", kBlock273, "273", "N", kBlock239},
      {"reserved bytes are written as 0", "VXE1\x11\x01\xab\xcd"s, "273", "", kBlock273},
      {"unknown size shows and saves 239", "VXE1\x00\x02\x00\x00"s, "239", "", kBlock239},
      {"bytes after the block are kept", kBlock273 + "kept", "273", "N", kBlock239 + "kept"},
      {"698 bytes, block incomplete", kBlock273.substr(0, 7), "239", "", kBlock273.substr(0, 7)},
      {"698 bytes, block incomplete, N", kBlock273.substr(0, 7), "239", "N", kBlock273},
  };
  const std::string record = ImageBytes().U16(testing::kAtUsers, 7).str();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SavedRun saved = SaveAfterKeys(record + c.after_record, c.keys);
    const RunResult& r = saved.run;
    EXPECT_EQ(r.exit_code, 0);
    MenuValues shown;
    shown.users = "7";
    shown.record_size = c.shown;
    std::string t = MainMenu(shown) + std::string(kCls);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      shown.record_size = shown.record_size == "239" ? "273" : "239";
      t += MainMenu(shown) + std::string(kCls);
    }
    EXPECT_EQ(r.output, t);
    EXPECT_EQ(saved.file, record + c.saved_after);
  }
}

/// A block of three 100-byte paths after its four-byte mark, each path given
/// as its raw bytes (a NUL and what follows it included) and filled up with
/// NULs.
std::string ThreePathBlock(std::string_view mark, std::string_view first, std::string_view second,
                           std::string_view third) {
  std::string block(mark);
  for (std::string_view field : {first, second, third}) {
    block += std::string(field) + std::string(100 - field.size(), '\0');
  }
  return block;
}

/// A period block: "VXH1" and the WEEK, MONTH and snapshot folder paths.
std::string PeriodBlockBytes(std::string_view week, std::string_view month,
                             std::string_view snapshots) {
  return ThreePathBlock("VXH1", week, month, snapshots);
}

TEST(Editor, PeriodBlockIsShownWithKeysOPQAndSavedWhenNeeded) {
  using std::string_literals::operator""s;
  const std::string old_block = PeriodBlockBytes("week.ans", "month.ans", "snaps");
  const std::array<std::string, 3> old_paths = {"week.ans", "month.ans", "snaps"};
  struct Case {
    const char* what;
    std::string after_record;               // the file's bytes after the record, before the run
    std::array<std::string, 3> shown;       // lines O, P and Q at first
    std::string keys;                       // typed at the main menu before S
    std::array<std::string, 3> shown_last;  // lines O, P and Q when S is pressed
    std::string saved_after;                // the file's bytes after the record, after the save
  } cases[] = {
      {"no block, a path set and emptied again", "", {}, "O/w\nO\n", {}, ""},
      {"no block, O",
       "",
       {},
       "O/bbs/week.ans\n",
       {"/bbs/week.ans", "", ""},
       kBlock239 + PeriodBlockBytes("/bbs/week.ans", "", "")},
      {"no block, N and q",
       "",
       {},
       "Nqsnaps\n",
       {"", "", "snaps"},
       kBlock273 + PeriodBlockBytes("", "", "snaps")},
      {"tail block, P",
       kBlock273,
       {},
       "pm\n",
       {"", "m", ""},
       kBlock273 + PeriodBlockBytes("", "m", "")},
      {"block kept unchanged", kBlock239 + old_block, old_paths, "", old_paths,
       kBlock239 + old_block},
      {"block kept when every path is emptied",
       kBlock273 + old_block,
       old_paths,
       "O\nP\nQ\n",
       {},
       kBlock273 + PeriodBlockBytes("\0eek.ans"s, "\0onth.ans"s, "\0naps"s)},
      {"the bytes after each path's NUL are kept",
       kBlock239 + PeriodBlockBytes("/old/long/week.ans\0junk"s, "m\0x"s, ""),
       {"/old/long/week.ans", "m", ""},
       "O/w\nQ/s\n",
       {"/w", "m", "/s"},
       kBlock239 + PeriodBlockBytes("/w\0d/long/week.ans\0junk"s, "m\0x"s, "/s")},
      {"bytes after the block are kept",
       kBlock239 + old_block + "AFTER",
       old_paths,
       "Px\n",
       {"week.ans", "x", "snaps"},
       kBlock239 + PeriodBlockBytes("week.ans", "x\0nth.ans"s, "snaps") + "AFTER"},
      {"N with the block", kBlock239 + old_block, old_paths, "n", old_paths, kBlock273 + old_block},
      {"a path of 100 bytes without a NUL",
       kBlock239 + PeriodBlockBytes(std::string(100, 'W'), "", ""),
       {std::string(100, 'W'), "", ""},
       "",
       {std::string(100, 'W'), "", ""},
       kBlock239 + PeriodBlockBytes(std::string(100, 'W'), "", "")},
      {"after a tail block of an unknown size", "VXE1\x00\x02\x00\x00"s + old_block, old_paths, "",
       old_paths, kBlock239 + old_block},
      {"an incomplete block does not count",
       kBlock239 + old_block.substr(0, 303),
       {},
       "",
       {},
       kBlock239 + old_block.substr(0, 303)},
      {"an incomplete block is replaced by a new one",
       kBlock239 + old_block.substr(0, 303),
       {},
       "Q/s\n",
       {"", "", "/s"},
       kBlock239 + PeriodBlockBytes("", "", "/s")},
      {"other bytes where the block would be",
       kBlock239 + std::string(304, 'x') + "AFTER",
       {},
       "O/w\n",
       {"/w", "", ""},
       kBlock239 + PeriodBlockBytes("/w", "", "") + "AFTER"},
  };
  const std::string record = ImageBytes().U16(testing::kAtUsers, 7).str();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SavedRun saved = SaveAfterKeys(record + c.after_record, c.keys);
    const RunResult& r = saved.run;
    EXPECT_EQ(r.exit_code, 0);
    // The menu with these paths and the record size that the tail block in
    // `after_record` names.
    const auto menu = [&](const std::array<std::string, 3>& period, std::string_view after_record) {
      MenuValues v;
      v.users = "7";
      v.record_size = after_record.starts_with(kBlock273) ? "273" : "239";
      v.week = period[0];
      v.month = period[1];
      v.snapshots = period[2];
      return MainMenu(v);
    };
    EXPECT_TRUE(r.output.starts_with(menu(c.shown, c.after_record))) << r.output;
    EXPECT_TRUE(r.output.ends_with(menu(c.shown_last, c.saved_after) + std::string(kCls)))
        << r.output;
    EXPECT_EQ(saved.file, record + c.saved_after);
  }
}

/// The web block as the file holds it: "VXW1" and the folder, NUL-filled.
std::string WebBlockBytes(std::string_view folder) {
  return "VXW1" + std::string(folder) + std::string(100 - folder.size(), '\0');
}

TEST(Editor, WebBlockIsShownWithKeyRAndSavedWhenNeeded) {
  using std::string_literals::operator""s;
  const std::string period = PeriodBlockBytes("week.ans", "", "snaps");
  const std::string no_period = PeriodBlockBytes("", "", "");
  const std::string old_web = WebBlockBytes("/var/www/bbs");
  std::string fives = "VXF1/bbs/fives.ans";  // "VXF1" and three paths
  fives.resize(304, '\0');
  struct Case {
    const char* what;
    std::string after_record;  // the file's bytes after the record, before the run
    std::string shown;         // line R at first
    std::string keys;          // typed at the main menu before S
    std::string shown_last;    // line R when S is pressed
    std::string saved_after;   // the file's bytes after the record, after the save
  } cases[] = {
      {"no blocks, R set and emptied again", "", "", "R/w\nr\n", "", ""},
      {"no blocks, R: all three written, new ones zero-filled", "", "", "r/www\n", "/www",
       kBlock239 + no_period + WebBlockBytes("/www")},
      {"a period block, R", kBlock273 + period, "", "R<b>&\"\n", "<b>&\"",
       kBlock273 + period + WebBlockBytes("<b>&\"")},
      {"a period block, no folder: written as before", kBlock239 + period, "", "", "",
       kBlock239 + period},
      {"block kept unchanged", kBlock239 + period + old_web, "/var/www/bbs", "", "/var/www/bbs",
       kBlock239 + period + old_web},
      {"block kept when the folder is emptied, the bytes after its NUL too",
       kBlock239 + period + old_web + "AFTER", "/var/www/bbs", "R\n", "",
       kBlock239 + period + WebBlockBytes("\0var/www/bbs"s) + "AFTER"},
      {"a shorter folder keeps the rest of the field", kBlock239 + period + old_web, "/var/www/bbs",
       "R/x\n", "/x", kBlock239 + period + WebBlockBytes("/x\0r/www/bbs"s)},
      {"without a counting period block the block does not count",
       kBlock239 + std::string(304, 'x') + old_web, "", "", "",
       kBlock239 + std::string(304, 'x') + old_web},
      {"an incomplete block does not count", kBlock239 + period + old_web.substr(0, 103), "", "",
       "", kBlock239 + period + old_web.substr(0, 103)},
      {"an incomplete block is replaced by a new one", kBlock239 + period + old_web.substr(0, 103),
       "", "R/w\n", "/w", kBlock239 + period + WebBlockBytes("/w")},
      {"the FIVES block after it is saved as it was", kBlock239 + period + old_web + fives,
       "/var/www/bbs", "R/x\n", "/x", kBlock239 + period + WebBlockBytes("/x\0r/www/bbs"s) + fives},
  };
  const std::string record = ImageBytes().U16(testing::kAtUsers, 7).str();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("board.cfg"), record + c.after_record);
    RunResult r = RunVexalcfg(dir, c.keys + "S");
    EXPECT_EQ(r.exit_code, 0);
    const auto menu = [&](const std::string& web, std::string_view after_record) {
      MenuValues v;
      v.users = "7";
      v.record_size = after_record.starts_with(kBlock273) ? "273" : "239";
      if (after_record.size() > 8 && after_record.substr(8).starts_with(period)) {
        v.week = "week.ans";
        v.snapshots = "snaps";
      }
      v.web = web;
      if (after_record.ends_with(fives)) v.fives = "/bbs/fives.ans";
      return MainMenu(v);
    };
    EXPECT_TRUE(r.output.starts_with(menu(c.shown, c.after_record))) << r.output;
    EXPECT_TRUE(r.output.ends_with(menu(c.shown_last, c.saved_after) + std::string(kCls)))
        << r.output;
    EXPECT_EQ(ReadFile(dir.File("board.cfg")), record + c.saved_after);
  }
}

/// The FIVES block as the file holds it: "VXF1" and the FIVES, WEEK FIVES and
/// MONTH FIVES paths.
std::string FivesBlockBytes(std::string_view fives, std::string_view week_fives,
                            std::string_view month_fives) {
  return ThreePathBlock("VXF1", fives, week_fives, month_fives);
}

TEST(Editor, FivesBlockIsShownWithKeysTUVAndSavedWhenNeeded) {
  using std::string_literals::operator""s;
  const std::string period = PeriodBlockBytes("week.ans", "", "snaps");
  const std::string no_period = PeriodBlockBytes("", "", "");
  const std::string web = WebBlockBytes("/www");
  const std::string no_web = WebBlockBytes("");
  const std::string before = kBlock239 + period + web;  // the three blocks before it
  const std::string old_fives = FivesBlockBytes("/old/fives.ans\0junk"s, "wf.ans", "mf.ans");
  const std::array<std::string, 3> old_paths = {"/old/fives.ans", "wf.ans", "mf.ans"};
  struct Case {
    const char* what;
    std::string after_record;               // the file's bytes after the record, before the run
    std::array<std::string, 3> shown;       // lines T, U and V at first
    std::string keys;                       // typed at the main menu before S
    std::array<std::string, 3> shown_last;  // lines T, U and V when S is pressed
    std::string saved_after;                // the file's bytes after the record, after the save
    std::string transcript_holds = {};      // a screen that the dialogue shows on the way
  } cases[] = {
      {"no block, T unset: the record alone, as before", "", {}, "", {}, ""},
      {"the blocks before it, T unset: written as before", before, {}, "", {}, before},
      {"no block, T set and emptied again", "", {}, "T/t\nT\n", {}, ""},
      {"T on a 691-byte file: 1411 bytes, the new blocks zero-filled",
       "",
       {},
       "T/bbs/fives.ans\n",
       {"/bbs/fives.ans", "", ""},
       kBlock239 + no_period + no_web + FivesBlockBytes("/bbs/fives.ans", "", "")},
      {"u on a file with a period block: the new web block zero-filled",
       kBlock273 + period,
       {},
       "u/wf\n",
       {"", "/wf", ""},
       kBlock273 + period + no_web + FivesBlockBytes("", "/wf", ""),
       Prompt('U')},
      {"t and v after the three blocks",
       before,
       {},
       "t/f\nv/m\n",
       {"/f", "", "/m"},
       before + FivesBlockBytes("/f", "", "/m"),
       Prompt('V')},
      {"block kept unchanged", before + old_fives, old_paths, "", old_paths, before + old_fives},
      {"block kept when all three are emptied, the bytes after each NUL too",
       before + old_fives,
       old_paths,
       "T\nU\nV\n",
       {},
       before + FivesBlockBytes("\0old/fives.ans\0junk"s, "\0f.ans"s, "\0f.ans"s)},
      {"shorter paths keep the bytes after their NUL",
       before + old_fives,
       old_paths,
       "T/f\nU/w\n",
       {"/f", "/w", "mf.ans"},
       before + FivesBlockBytes("/f\0d/fives.ans\0junk"s, "/w\0ans"s, "mf.ans")},
      {"bytes after the block are kept",
       before + old_fives + "AFTER",
       old_paths,
       "VMONTH\n",
       {"/old/fives.ans", "wf.ans", "MONTH"},
       before + FivesBlockBytes("/old/fives.ans\0junk"s, "wf.ans", "MONTH") + "AFTER"},
      {"a 100-character answer is refused",
       before,
       {},
       "T" + std::string(100, 'f') + "\n/f\n",
       {"/f", "", ""},
       before + FivesBlockBytes("/f", "", ""),
       dialogue::WithMessage(kNameTooLong, Prompt('T'))},
      {"a path of 100 bytes without a NUL",
       before + FivesBlockBytes(std::string(100, 'F'), "", ""),
       {std::string(100, 'F'), "", ""},
       "",
       {std::string(100, 'F'), "", ""},
       before + FivesBlockBytes(std::string(100, 'F'), "", "")},
      {"without a counting web block the block does not count",
       kBlock239 + period + "VXW2" + web.substr(4) + old_fives,
       {},
       "",
       {},
       kBlock239 + period + "VXW2" + web.substr(4) + old_fives},
      {"after a web block that does not count, a new web block and a new FIVES block",
       kBlock239 + period + "VXW2" + web.substr(4) + old_fives,
       {},
       "T/t\n",
       {"/t", "", ""},
       kBlock239 + period + no_web + FivesBlockBytes("/t", "", "")},
      {"an incomplete block does not count",
       before + old_fives.substr(0, 303),
       {},
       "",
       {},
       before + old_fives.substr(0, 303)},
      {"an incomplete block is replaced by a new one",
       before + old_fives.substr(0, 303),
       {},
       "U/u\n",
       {"", "/u", ""},
       before + FivesBlockBytes("", "/u", "")},
  };
  const std::string record = ImageBytes().U16(testing::kAtUsers, 7).str();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SavedRun saved = SaveAfterKeys(record + c.after_record, c.keys);
    const RunResult& r = saved.run;
    EXPECT_EQ(r.exit_code, 0);
    // The menu with these FIVES paths, and what the blocks before the FIVES
    // block in `after_record` show.
    const auto menu = [&](const std::array<std::string, 3>& paths, std::string_view after_record) {
      MenuValues v;
      v.users = "7";
      v.record_size = after_record.starts_with(kBlock273) ? "273" : "239";
      if (after_record.substr(std::min<std::size_t>(8, after_record.size())).starts_with(period)) {
        v.week = "week.ans";
        v.snapshots = "snaps";
        if (after_record.substr(312).starts_with(web)) v.web = "/www";
      }
      v.fives = paths[0];
      v.week_fives = paths[1];
      v.month_fives = paths[2];
      return MainMenu(v);
    };
    EXPECT_TRUE(r.output.starts_with(menu(c.shown, c.after_record))) << r.output;
    EXPECT_TRUE(r.output.ends_with(menu(c.shown_last, c.saved_after) + std::string(kCls)))
        << r.output;
    EXPECT_NE(r.output.find(c.transcript_holds), std::string::npos) << r.output;
    EXPECT_EQ(saved.file, record + c.saved_after);
  }
}

TEST(Editor, NewFileWalkThroughAsksNoRecordSizeAndKeyNSavesTheBlock) {
  TempDir dir;
  RunResult r = RunVexalcfg(dir, kWalkThroughInput + "NS");
  EXPECT_EQ(r.exit_code, 0);
  MenuValues shown = kWalkThroughValues;
  std::string t = WalkThroughThenMenu(shown) + std::string(kCls);
  shown.record_size = "273";
  EXPECT_EQ(r.output, t + MainMenu(shown) + std::string(kCls));
  const std::string saved = ReadFile(dir.File("board.cfg")).value_or("");
  ASSERT_EQ(saved.size(), 699u);
  EXPECT_EQ(saved.substr(691), kBlock273);
}

TEST(Editor, NoArgumentPrintsTheUsage) {
  TempDir dir;
  RunResult r = RunVexalcfg(dir, "", {});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output, kUsage);
  EXPECT_EQ(r.errors, "");
}

TEST(Editor, DamagedFileKeptByAOrTheEndOfInput) {
  for (std::string_view input : {"a", "A", ""}) {
    SCOPED_TRACE(::testing::Message() << "input \"" << input << "\"");
    TempDir dir;
    const std::string damaged(690, 'x');
    WriteFile(dir.File("board.cfg"), damaged);
    RunResult r = RunVexalcfg(dir, input);
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, DamagedFileQuestion("board.cfg"));
    EXPECT_EQ(r.errors, input.empty() ? "vexalcfg: nothing saved\n" : "");
    EXPECT_EQ(ReadFile(dir.File("board.cfg")), damaged);
  }
}

TEST(Editor, DamagedFileStaysUntilSSavesTheWalkThroughThatStartsWithWhatTheReadDelivered) {
  TempDir dir;
  ImageBytes damaged(600, '\0');
  damaged.Raw(AtExcluded(0), std::string("Old Name\0", 9));
  WriteFile(dir.File("board.cfg"), damaged.str());

  // Another key goes on to the walk-through; M shows the name that the short
  // read delivered; 0 aborts, and the damaged file is as it was.
  RunResult r = RunVexalcfg(dir, "x" + kWalkThroughInput + "M00");
  EXPECT_EQ(r.exit_code, 0);
  std::string t = DamagedFileQuestion("board.cfg") + WalkThroughThenMenu(kWalkThroughValues) +
                  std::string(kCls) + ExclusionList({"Old Name", "", "", "", ""}) +
                  std::string(kCls) + MainMenu(kWalkThroughValues) + std::string(kCls);
  EXPECT_EQ(r.output, t);
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), damaged.str());

  // The end of input in the walk-through leaves it too; S saves over it.
  EXPECT_EQ(RunVexalcfg(dir, "x" + kWalkThroughInput.substr(0, 3)).exit_code, 99);
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), damaged.str());
  EXPECT_EQ(RunVexalcfg(dir, "x" + kWalkThroughInput + "S").exit_code, 0);
  const std::string saved = ReadFile(dir.File("board.cfg")).value_or("");
  ASSERT_GE(saved.size(), 691u);
  EXPECT_EQ(saved.substr(AtExcluded(0), 9), std::string("Old Name\0", 9));
  EXPECT_EQ(RunVexalcfg(dir, "0").output, MainMenu(kWalkThroughValues) + std::string(kCls));
}

TEST(Editor, ADeviceIsNoConfigurationAndIsKept) {
  // A null device reads short, as a damaged file does, and a full device
  // reads zeros without end: neither is read, nor offered for deletion. The
  // nodes are the test's own, not /dev's, which every other run on the
  // machine may have open.
  const struct {
    const char* name;
    unsigned minor;
  } devices[] = {{"null", 3}, {"full", 7}};
  for (const auto& device : devices) {
    SCOPED_TRACE(device.name);
    TempDir dir;
    if (::mknod(dir.File(device.name).c_str(), S_IFCHR | 0666, ::makedev(1, device.minor)) != 0) {
      GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
    }
    RunResult r = RunVexalcfg(dir, "x" + kWalkThroughInput + "S", {device.name});
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, "") << "no question, no walk-through";
    EXPECT_EQ(r.errors, std::string("vexalcfg: ") + device.name + ": not a regular file\n");
    struct stat st {};
    ASSERT_EQ(::stat(dir.File(device.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

TEST(Editor, EndOfInputAtEveryKindOfReadWritesNothing) {
  const std::string valid = ImageBytes().U16(testing::kAtUsers, 7).str();
  MenuValues seven;
  seven.users = "7";
  const std::string menu = MainMenu(seven);
  struct Case {
    const char* where;
    bool existing;
    std::string input;
    std::string last_shown;  // what the output ends with: the read that met the end
  } cases[] = {
      {"first prompt of a new file", false, "", Prompt('A')},
      {"a prompt asked again", false, "0\n", WithMessage(kInvalidValue, Prompt('A'))},
      {"first colour of a new file", false, kSettingsInput,
       WithMessage(kAnsiWarning, ColorPrompt(1))},
      {"last colour of a new file", false, kSettingsInput + kColorsInput.substr(0, 24),
       ColorPrompt(11)},
      {"main menu", true, "", menu},
      {"single-mode prompt", true, "A", Prompt('A')},
      {"colour menu", true, "L", ColorMenu({})},
      {"colour prompt", true, "LN", ColorPrompt(1)},
      {"exclusion list", true, "M", ExclusionList({})},
      {"excluded name", true, "MA", std::string(kCls) + std::string(kNamePrompt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    if (c.existing) WriteFile(dir.File("board.cfg"), valid);
    RunResult r = RunVexalcfg(dir, c.input);
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_TRUE(r.output.ends_with(c.last_shown)) << r.output;
    EXPECT_EQ(r.errors, "vexalcfg: nothing saved\n");
    // A file that this start created is removed again.
    EXPECT_EQ(ReadFile(dir.File("board.cfg")),
              c.existing ? std::optional<std::string>(valid) : std::nullopt);
  }
}

TEST(Editor, SignalOnAPipedSessionSaysNothingWasSaved) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::testing::Message() << "signal " << sig);
    TempDir dir;
    const std::string valid = ImageBytes().U16(testing::kAtUsers, 7).str();
    WriteFile(dir.File("board.cfg"), valid);
    testing::Child editor({kVexalcfg, "board.cfg"}, {.input_pipe = true, .dir = dir.path()});
    ASSERT_TRUE(editor.WaitForOutput("0) Abort all changes and quit\n",
                                     testing::Scaled(std::chrono::seconds(10))));
    editor.Write("A");  // into a prompt, with a changed value not yet saved
    ASSERT_TRUE(editor.WaitForOutput(Prompt('A'), testing::Scaled(std::chrono::seconds(10))));
    ::kill(editor.pid(), sig);
    EXPECT_EQ(editor.Wait(), 128 + sig);
    EXPECT_EQ(editor.errors(), "vexalcfg: nothing saved\n");
    EXPECT_EQ(ReadFile(dir.File("board.cfg")), valid);
  }
}

TEST(Editor, ClosedStandardInputIsTheEndOfInput) {
  // A record whose first bytes would read as keys "A", "5", Enter, "S": were
  // the file opened as descriptor 0, it would edit and save itself.
  TempDir dir;
  const std::string content = ImageBytes().Raw(0, "A5\nS").str();
  WriteFile(dir.File("board.cfg"), content);
  RunResult r = RunProgram({kVexalcfg, "board.cfg"}, {.input = std::nullopt, .dir = dir.path()});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), content);
}

TEST(Editor, RefusedWhileAnotherProcessHoldsTheFile) {
  const std::string valid = ImageBytes().U16(testing::kAtUsers, 7).str();
  struct Case {
    const char* what;
    std::string content;
    int lock;
  } cases[] = {
      {"valid file, shared lock (a generator run)", valid, LOCK_SH},
      {"valid file, exclusive lock (another editor)", valid, LOCK_EX},
      {"short file: no question, nothing deleted", std::string(100, 'x'), LOCK_SH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("board.cfg"), c.content);
    int fd = ::open(dir.File("board.cfg").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, c.lock), 0);
    RunResult r = RunVexalcfg(dir, kWalkThroughInput + "S");
    ::close(fd);
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, CannotOpen("board.cfg"));
    EXPECT_EQ(ReadFile(dir.File("board.cfg")), c.content);
  }
}

TEST(Editor, HelpAndVersionPrintAndTouchNothing) {
  const std::vector<std::string> help = {
      "Usage: vexalcfg CFGFILE\n",
      "keeps no log",
      "vexal.log in the folder of CFGFILE",
      "VEXAL_LOG",
      "Exit codes: 0 saved or quit without saving; 1 no argument; 99 ",
      "  -h, --help  ",
      "  -V, --version  ",
      "  --set NAME=VALUE... CFGFILE",
      "  --load TEXTFILE CFGFILE",
      "man vexalcfg\n"};
  const struct {
    const char* arg;
    std::vector<std::string> shown;  // texts the output holds, the first at its start
  } cases[] = {
      {"--help", help},
      {"-h", help},
      {"--version", {"vexalcfg " VERSION_TEXT "\n"}},
      {"-V", {"vexalcfg " VERSION_TEXT "\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    TempDir dir;
    RunResult r = RunWithoutDialogue(dir, {c.arg, "board.cfg"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output.rfind(c.shown[0], 0), 0u) << r.output;
    for (const std::string& text : c.shown)
      EXPECT_NE(r.output.find(text), std::string::npos) << text;
    if (c.shown.size() == 1) {
      EXPECT_EQ(r.output, c.shown[0]);
    }
    EXPECT_EQ(r.errors, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(Editor, UnknownOptionIsRefusedTouchingNothing) {
  for (const char* arg : {"-x", "--HELP", "--version2", "-"}) {
    SCOPED_TRACE(arg);
    TempDir dir;
    RunResult r = RunWithoutDialogue(dir, {arg, "board.cfg"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.errors, std::string("vexalcfg: unknown option ") + arg +
                            " (a configuration file whose name begins with - is given as ./" + arg +
                            ")\nUsage: vexalcfg CFGFILE\n");
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(Editor, TheScriptFormsWriteNoEscapeSequence) {
  // A configuration whose colours are sequences: --show writes them as text.
  TempDir dir;
  WriteFile(dir.File("board.cfg"), ImageBytes()
                                       .U16(testing::kAtUsers, 7)
                                       .Raw(AtColor(1), std::string(kChartNumber[1]) + '\0')
                                       .Raw(AtColor(11), std::string(kChartNumber[30]) + '\0')
                                       .str());
  const RunResult shown = RunWithoutDialogue(dir, {"--show", "board.cfg"});
  ASSERT_EQ(shown.exit_code, 0) << shown.errors;
  EXPECT_NE(shown.output.find("fupcolor = 1 \\x1b[0;34m\n"), std::string::npos) << shown.output;
  const struct {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
  } cases[] = {
      {{"--set", "userstoshow=8", "fupcolor=2", "board.cfg"}, "", 0},
      {{"--set", "userstoshow=abc", "board.cfg"}, "", 99},
      {{"--set", "userstoshow=8", "none.cfg"}, "", 99},
      {{"--set"}, "", 1},
      {{"--load", "-", "copy.cfg"}, shown.output, 0},
      {{"--load", "-", "bad.cfg"}, "userstoshow = 0\n", 99},
      {{"--load"}, "", 1},
      {{"--show", "copy.cfg"}, "", 0},
      {{"--show", "none.cfg"}, "", 99},
      {{"--show"}, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(RunWithoutDialogue(dir, c.args, c.input).exit_code, c.exit_code);
  }
}

TEST(Editor, AnyOtherFirstArgumentIsTheConfigurationPath) {
  for (const char* arg : {"./-h", "help"}) {
    SCOPED_TRACE(arg);
    TempDir dir;
    RunResult r = RunVexalcfg(dir, "", {arg});
    EXPECT_EQ(r.exit_code, 99);  // the full pass of a new file met the end of input
    EXPECT_EQ(r.output, Prompt('A'));
    EXPECT_EQ(r.errors, "vexalcfg: nothing saved\n");  // no refusal of an option
    EXPECT_EQ(ReadFile(dir.File(arg)), std::nullopt);  // created, and removed at the end
  }
}

TEST(Editor, CreateFailureIsReported) {
  TempDir dir;
  RunResult r = RunVexalcfg(dir, "", {"no-such-dir/board.cfg"});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, CannotOpen("no-such-dir/board.cfg"));
}

}  // namespace
}  // namespace vexal

namespace vexal {
namespace {

TEST(Editor, ASignalThatEndsTheEditorRemovesTheFileItCreatedButKeepsAnOldOne) {
  const std::string valid = ImageBytes().U16(testing::kAtUsers, 7).str();
  const struct {
    const char* what;
    bool existing;
    int sig;
  } cases[] = {
      {"new file, SIGTERM in the walk-through", false, SIGTERM},
      {"new file, SIGINT in the walk-through", false, SIGINT},
      {"existing file, SIGTERM in the main menu", true, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.existing) WriteFile(dir.File("board.cfg"), valid);
    testing::Child editor({kVexalcfg, dir.File("board.cfg")}, {.input_pipe = true});
    const std::string waits_at = c.existing ? "0) Abort all changes and quit" : "[1-99]";
    ASSERT_TRUE(editor.WaitForOutput(waits_at, testing::Scaled(std::chrono::seconds(10))))
        << editor.output();
    ::kill(editor.pid(), c.sig);
    EXPECT_EQ(editor.Wait(), 128 + c.sig);
    EXPECT_EQ(editor.errors(), "vexalcfg: nothing saved\n");
    EXPECT_EQ(ReadFile(dir.File("board.cfg")),
              c.existing ? std::optional<std::string>(valid) : std::nullopt);
  }
}

}  // namespace
}  // namespace vexal
