// vexalcfg --show: the configuration as text, field by field, and how the
// file is opened (read-only, under a lock that vexal's runs share and an
// editor's excludes).
#include "editor/show_config.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "tests/support/files.h"
#include "tests/support/image_bytes.h"
#include "tests/support/process.h"
#include "tests/support/time_scale.h"

namespace vexal {
namespace {

using testing::AtColor;
using testing::AtExcluded;
using testing::CopyProgram;
using testing::ImageBytes;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFile;

// Both paths are macros that the build must define: the tests that start a process need the built
// editor, and the sample test needs the examples directory.
const std::string kVexalcfg = VEXALCFG_PATH;
const std::string kExamples = VEXAL_EXAMPLES_DIR;

// Calls the formatter directly on bytes in memory, without a file, a lock or a process. The span
// views the string rather than copying it, so `bytes` has to stay alive during the call; a
// temporary argument does.
std::string TextOf(const std::string& bytes) {
  return ConfigText(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

// Goes through the real program, so exit status, standard output and standard error are checked as
// a caller sees them. Tests of a single field use TextOf, and tests of reading and refusing files
// mostly call ShowConfig in this process.
RunResult RunShowProgram(const std::string& path, const testing::RunOptions& options = {}) {
  return RunProgram({kVexalcfg, "--show", path}, options);
}

// Compares the whole output, so a line that is added, lost or moved fails here. FieldValuesAsText
// looks for one line at a time and would not notice.
TEST(ShowConfig, TheSampleConfigurationsWholeAndInOrder) {
  // The run of lines that both samples share, from callpoints to excluded[0]. They differ before
  // it in kbuppoints and after it in excluded[1], and the current sample alone ends with a record
  // size.
  const std::string common_fields =
      "callpoints = 1\n"
      "fileuppoints = 5\n"
      "filedownpoints = -1\n"
      "msgpoints = 2\n"
      "userfile = users.dat\n"
      "toplistfile = apex.ans\n"
      "bottomlistfile = dregs.ans\n"
      "statsfile = tally.ans\n"
      "fupcolor = 1 \\x1b[0;34m\n"
      "fdowncolor = 2 \\x1b[0;32m\n"
      "bupcolor = 3 \\x1b[0;36m\n"
      "bdowncolor = 4 \\x1b[0;31m\n"
      "callscolor = 5 \\x1b[0;35m\n"
      "msgcolor = 6 \\x1b[0;33m\n"
      "namecolor = 15 \\x1b[1;37m\n"
      "rankcolor = 9 \\x1b[1;34m\n"
      "linecolor = 8 \\x1b[1;30m\n"
      "pointscolor = 10 \\x1b[1;32m\n"
      "endcolor = 7 \\x1b[0;37m\n"
      "excluded[0] = Sysop\n";
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {kExamples + "/sample.cfg",
       "userstoshow = 10\n"
       "kbuppoints = 0.0199999996\n"
       "kbdownpoints = -0.00999999978\n" +
           common_fields +
           "excluded[1] = Guest\n"
           "excluded[2] = \n"
           "excluded[3] = \n"
           "excluded[4] = \n"},  // no block after the record: no record size
      {kExamples + "/current/sample.cfg",
       "userstoshow = 10\n"
       "kbuppoints = 9.99999975e-05\n"
       "kbdownpoints = -0.00999999978\n" +
           common_fields +
           "excluded[1] = \n"
           "excluded[2] = \n"
           "excluded[3] = \n"
           "excluded[4] = \n"
           "recordsize = 273\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RunResult r = RunShowProgram(c.file);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, c.text);
    EXPECT_EQ(r.errors, "");
  }
}

TEST(ShowConfig, FieldValuesAsText) {
  // Each case writes `raw` at `offset` into an image of `size` bytes and expects one line of text.
  // Numbers are little-endian: ff ff as a signed 16-bit count is -1, and cd cc cc 3d is the float
  // 0x3dcccccd, nearest to 0.1, whose nine significant digits are 0.100000001.
  const struct {
    const char* what;
    std::size_t size;    // of the file
    std::size_t offset;  // where `raw` goes
    // Values with a NUL inside are built with an explicit length, because a std::string made from
    // a bare literal ends at the first NUL. The 100 'p' plus "next" at 226 spills four bytes into
    // the field at 326, which shows that an unterminated path stops at its field's 100 bytes.
    std::string raw;
    // Given without its newline; the check adds one on each side.
    std::string line;  // a whole line of the text
  } cases[] = {
      {"a negative count", 691, 0, "\xff\xff", "userstoshow = -1"},
      {"every digit of a weight", 691, 2, std::string("\xcd\xcc\xcc\x3d", 4),
       "kbuppoints = 0.100000001"},
      {"a negative weight", 691, 6, std::string("\x00\x00\x00\xbf", 4), "kbdownpoints = -0.5"},
      {"the smallest weight", 691, 10, std::string("\x01\x00\x00\x00", 4),
       "callpoints = 1.40129846e-45"},
      {"the largest weight", 691, 14, "\xff\xff\x7f\x7f", "fileuppoints = 3.40282347e+38"},
      {"a weight that is no number", 691, 18, std::string("\x00\x00\xc0\x7f", 4),
       "filedownpoints = nan"},
      {"bytes outside 32 to 126", 691, 26, "C:\\BBS\x01\x7f\xe9 ~\x1f",
       "userfile = C:\\BBS\\x01\\x7f\\xe9 ~\\x1f"},
      {"a backslash before an x, so that it reads back as itself", 691, 326, "C:\\xfer\\BBS\\x",
       "statsfile = C:\\x5cxfer\\BBS\\x5cx"},
      {"a path ends at its NUL", 691, 126, std::string("short\0rest of an older path", 27),
       "toplistfile = short"},
      {"a path without a NUL is its whole field", 691, 226, std::string(100, 'p') + "next",
       "bottomlistfile = " + std::string(100, 'p')},
      {"a colour of the chart", 691, AtColor(1), std::string("\x1b[0;34m\0", 8),
       "fupcolor = 1 \\x1b[0;34m"},
      {"the longest colour", 691, AtColor(11), std::string("\x1b[1;5;37m\0", 10),
       "endcolor = 30 \\x1b[1;5;37m"},
      {"no colour", 691, AtColor(8), std::string("\0\x1b[1;34m", 8), "rankcolor = 31"},
      {"a colour not in the chart", 691, AtColor(6), std::string("\x1b[0;38m\0", 8),
       "msgcolor = ? \\x1b[0;38m"},
      {"a colour without a NUL", 691, AtColor(2), "\x1b[0;32mXYZ", "fdowncolor = ? \\x1b[0;32mXYZ"},
      {"blanks of a name are kept", 691, AtExcluded(4), std::string(" Sysop \0", 8),
       "excluded[4] =  Sysop "},
      {"a name without a NUL", 691, AtExcluded(0), std::string(31, 'n'),
       "excluded[0] = " + std::string(31, 'n')},
      {"a block naming the older size", 699, 691, std::string("VXE1\xef\x00\0\0", 8),
       "recordsize = 239"},
      {"the current record size", 699, 691, std::string("VXE1\x11\x01\0\0", 8), "recordsize = 273"},
      {"a size vexal does not know", 699, 691, std::string("VXE1\x00\x02\0\0", 8),
       "recordsize = 512"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = TextOf(ImageBytes(c.size).Raw(c.offset, c.raw).str());
    // The newlines around the line make the match a whole line, so "userstoshow = -1" is not found
    // in "userstoshow = -10", and trailing blanks of a name count. The newline put before the text
    // lets its first line match too.
    EXPECT_NE(("\n" + text).find("\n" + c.line + "\n"), std::string::npos) << text;
  }
  // Without the block the text has no record size: the file is read with
  // 239-byte records, and --load writes it back without the block.
  const struct {
    const char* what;
    // The block takes eight bytes after the 691 of the record, so it is complete at 699; 698 is
    // the longest file that still lacks it.
    std::size_t size;
    std::string raw;  // at offset 691
  } no_block[] = {
      {"only the record", 691, ""},
      {"a block cut short", 698, "VXE1\x11\x01\0"},
  };
  for (const auto& c : no_block) {
    SCOPED_TRACE(c.what);
    const std::string text = TextOf(ImageBytes(c.size).Raw(691, c.raw).str());
    // Ending at the last excluded name rules out a recordsize line and also any line of a later
    // block.
    EXPECT_TRUE(text.ends_with("\nexcluded[4] = \n")) << text;
  }
}

TEST(ShowConfig, PeriodBlockLinesFollowTheRecordSize) {
  const std::string tail = std::string("VXE1\xef\x00\0\0", 8);
  // The block starts at 699, right after the eight-byte tail block: four bytes of mark, then
  // 100-byte fields at 703, 803 and 903, which ends it at 1003. Nothing is written at 803, hence
  // the empty monthlistfile, and the "old" behind the first path's NUL must not show.
  const std::string block = ImageBytes(1003)
                                .Raw(691, tail)
                                .Raw(699, "VXH1")
                                .Raw(703, std::string("/bbs/week.ans\0old", 17))
                                .Raw(903, "snap\tshots")
                                .str();
  const std::string lines =
      "recordsize = 239\n"
      "weeklistfile = /bbs/week.ans\n"
      "monthlistfile = \n"
      "snapshotdir = snap\\x09shots\n";
  EXPECT_TRUE(TextOf(block).ends_with(lines)) << TextOf(block);
  // Bytes past the last block are ignored, not taken as a sign of a damaged file.
  EXPECT_TRUE(TextOf(block + "more").ends_with(lines));

  // Cut short, or with another mark, the block is not there.
  const struct {
    const char* what;
    std::string bytes;
    // Starts with a newline and must end the text, so recordsize is the last line and none of the
    // three period lines follows.
    const char* last_line;
  } without[] = {
      {"a byte short", block.substr(0, 1002), "\nrecordsize = 239\n"},
      {"another mark", std::string(block).replace(699, 4, "VXH2"), "\nrecordsize = 239\n"},
  };
  for (const auto& c : without) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(TextOf(c.bytes).ends_with(c.last_line)) << TextOf(c.bytes);
  }
}

TEST(ShowConfig, PeriodBlockIsReadFromTheFile) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  // TextOf is handed its bytes, so it cannot show how much of a file gets read. Here the one path
  // set is in the last field, at 903, and it appears only if ShowConfig reads beyond the record
  // and the tail block.
  WriteFile(path, ImageBytes(1003)
                      .Raw(691, std::string("VXE1\x11\x01\0\0", 8))
                      .Raw(699, "VXH1")
                      .Raw(903, "/bbs/snapshots")
                      .str());
  ShowResult shown = ShowConfig(path);
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_TRUE(shown.out.ends_with(
      "recordsize = 273\nweeklistfile = \nmonthlistfile = \nsnapshotdir = /bbs/snapshots\n"))
      << shown.out;
}

// The web block's line follows snapshotdir, read from the file itself (1107
// bytes: ShowConfig must read that far), and only when the block counts.
TEST(ShowConfig, WebFolderFollowsTheSnapshotFolderWhenItsBlockCounts) {
  // The web block begins where the period block ends, at 1003: four bytes of mark and one 100-byte
  // path, 1107 in all.
  const std::string file = ImageBytes(1107)
                               .Raw(691, std::string("VXE1\xef\x00\0\0", 8))
                               .Raw(699, "VXH1")
                               .Raw(903, "snaps")
                               .Raw(1003, "VXW1")
                               .Raw(1007, std::string("/var/www/<bbs>\0old", 19))
                               .str();
  const struct {
    const char* what;
    std::string bytes;
    // Blocks count as a chain. With the period mark spoiled, the web block is still whole at 1003,
    // yet the text stops at recordsize.
    std::string end;
  } cases[] = {
      {"the block", file, "snapshotdir = snaps\nwebfolder = /var/www/<bbs>\n"},
      {"bytes after it", file + "more", "snapshotdir = snaps\nwebfolder = /var/www/<bbs>\n"},
      {"a byte short", file.substr(0, 1106), "snapshotdir = snaps\n"},
      {"another mark", std::string(file).replace(1003, 4, "VXW2"), "snapshotdir = snaps\n"},
      {"no period block before it", std::string(file).replace(699, 4, "VXH0"),
       "\nrecordsize = 239\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("board.cfg"), c.bytes);
    const ShowResult shown = ShowConfig(dir.File("board.cfg"));
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_TRUE(shown.out.ends_with(c.end)) << shown.out;
  }
}

// The FIVES block's three lines follow webfolder, read from the file itself
// (1411 bytes: ShowConfig must read that far), and only when the block counts.
TEST(ShowConfig, FivesPathsFollowTheWebFolderWhenTheirBlockCounts) {
  // Three 100-byte paths follow the mark at 1107: they start at 1111, 1211 and 1311 and end at
  // 1411. The middle one is left unset, so its line is expected empty rather than left out.
  const std::string file = ImageBytes(1411)
                               .Raw(691, std::string("VXE1\xef\x00\0\0", 8))
                               .Raw(699, "VXH1")
                               .Raw(1003, "VXW1")
                               .Raw(1007, "/www")
                               .Raw(1107, "VXF1")
                               .Raw(1111, std::string("/bbs/fives.ans\0old", 19))
                               .Raw(1311, "month\x1b[0m")
                               .str();
  // Where the text must end when the FIVES block is cut short or has another mark: the blocks
  // before it are still shown.
  const std::string web_line = "snapshotdir = \nwebfolder = /www\n";
  const std::string fives_lines = web_line +
                                  "fivesfile = /bbs/fives.ans\n"
                                  "weekfivesfile = \n"
                                  "monthfivesfile = month\\x1b[0m\n";
  const struct {
    const char* what;
    std::string bytes;
    // In the case without a NUL, 100 'w' fill 1211 to 1310 exactly, so a reader that ran past the
    // field would pick up "month" from 1311. In the last case the FIVES mark is intact, but the
    // broken web block before it hides it as well.
    std::string end;
  } cases[] = {
      {"the block", file, fives_lines},
      {"bytes after it", file + "more", fives_lines},
      {"a path without a NUL", std::string(file).replace(1211, 100, std::string(100, 'w')),
       web_line + "fivesfile = /bbs/fives.ans\nweekfivesfile = " + std::string(100, 'w') +
           "\nmonthfivesfile = month\\x1b[0m\n"},
      {"a byte short", file.substr(0, 1410), web_line},
      {"another mark", std::string(file).replace(1107, 4, "VXF2"), web_line},
      {"no web block before it", std::string(file).replace(1003, 4, "VXW0"), "snapshotdir = \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir.File("board.cfg"), c.bytes);
    const ShowResult shown = ShowConfig(dir.File("board.cfg"));
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_TRUE(shown.out.ends_with(c.end)) << shown.out;
  }
}

TEST(ShowConfig, FilesThatCannotBeShown) {
  TempDir dir;
  WriteFile(dir.File("empty.cfg"), "");
  // One byte less than the record. Together with whole.cfg, 691 bytes and accepted, it fixes the
  // smallest size that counts as a configuration.
  WriteFile(dir.File("short.cfg"), std::string(690, 'x'));
  WriteFile(dir.File("whole.cfg"), std::string(691, '\0'));
  WriteFile(dir.File("foreign.cfg"), std::string(691, '\0') + std::string("VXE0\x11\x01\0\0", 8));
  const struct {
    std::string path;
    int exit_code;
    std::string err;
  } cases[] = {
      {dir.File("absent.cfg"), 99,
       "vexalcfg: " + dir.File("absent.cfg") + ": No such file or directory\n"},
      {dir.path(), 99, "vexalcfg: " + dir.path() + ": Is a directory\n"},
      // Opens, but every read fails: the system's reason, not a byte count.
      {"/proc/self/mem", 99, "vexalcfg: /proc/self/mem: Input/output error\n"},
      {dir.File("empty.cfg"), 99,
       "vexalcfg: " + dir.File("empty.cfg") + " is not a configuration file (0 bytes)\n"},
      {dir.File("short.cfg"), 99,
       "vexalcfg: " + dir.File("short.cfg") + " is not a configuration file (690 bytes)\n"},
      // Longer than the record, without "VXE1" after it: another kind of file.
      {dir.File("foreign.cfg"), 99,
       "vexalcfg: " + dir.File("foreign.cfg") + " is not a configuration file (699 bytes)\n"},
      {dir.File("whole.cfg"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ShowResult shown = ShowConfig(c.path);
    EXPECT_EQ(shown.exit_code, c.exit_code);
    EXPECT_EQ(shown.err, c.err);
    // Text and error exclude each other: a refused file leaves `out` empty, with no partial
    // listing.
    EXPECT_EQ(shown.out.empty(), c.exit_code != 0);
  }
}

TEST(ShowConfig, ReadsAReadOnlyFileAndOneThatARunHolds) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  // The count of 7 at offset 0 becomes the first line of the text, which proves that the output
  // came from this file.
  WriteFile(path, ImageBytes().U16(0, 7).str(), 0444);
  // As root, the program runs as nobody, for whom the file is read-only too;
  // nobody may not reach the build tree, so it runs from a copy beside the file.
  const std::string editor = CopyProgram(kVexalcfg, dir.File("bin"));
  // Root passes over permission bits, so without the switch to nobody an attempt to open the file
  // for writing would go unnoticed.
  RunResult r = RunProgram({editor, "--show", path}, {.as_nobody = true});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.output.starts_with("userstoshow = 7\n")) << r.output;
  EXPECT_EQ(r.errors, "");

  // Another reader's shared lock does not keep it out (a run of vexal,
  // which holds the file exclusively, does).
  UniqueFd run(::open(path.c_str(), O_RDONLY));
  // A flock lock belongs to the open file description, not to the process. ShowConfig opens the
  // file anew, so its lock meets this one as another process's would, and `run` must stay open
  // until the call below is done.
  ASSERT_EQ(::flock(run.get(), LOCK_SH), 0);
  EXPECT_EQ(ShowConfig(path).exit_code, 0);
}

TEST(ShowConfig, RefusedWhileAnEditorHoldsTheFile) {
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  const std::string bytes = ImageBytes().U16(0, 7).str();
  WriteFile(path, bytes);
  // With a pipe as its input the editor waits for a key instead of meeting the end of input, so it
  // keeps running, and holding the file, until the test types.
  testing::Child editor({kVexalcfg, path}, {.input_pipe = true});
  // The menu's last line shows that the editor is past its start. Without this wait, --show could
  // open the file before the editor has locked it.
  ASSERT_TRUE(editor.WaitForOutput("0) Abort all changes and quit",
                                   testing::Scaled(std::chrono::seconds(5))));

  // Has to return while the editor is still running, since the key that ends the editor is sent
  // later: --show reports the lock instead of waiting for it.
  RunResult r = RunShowProgram(path);
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "vexalcfg: " + path + ": locked by another process\n");

  editor.Write("0");
  EXPECT_EQ(editor.Wait(), 0);
  // Neither the refused --show nor the aborted edit may change a byte of the file.
  EXPECT_EQ(testing::ReadFile(path), bytes);
}

TEST(ShowConfig, CommandLineWithoutAFileAndOutputThatCannotBeWritten) {
  RunResult r = RunProgram({kVexalcfg, "--show"});
  // A wrong command line gives 1, unlike the 99 for a file that cannot be shown or output that
  // cannot be written.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "vexalcfg: --show needs a configuration file: vexalcfg --show CFGFILE\n");

  TempDir dir;
  WriteFile(dir.File("board.cfg"), ImageBytes().str());
  // Opening this device succeeds and writing to it fails for lack of space, so the failure comes
  // after the configuration was read. Errors go to a descriptor of their own, which keeps the
  // message readable.
  UniqueFd full(::open(testing::kFullDevice, O_WRONLY));
  UniqueFd err(::open(dir.File("err").c_str(), O_WRONLY | O_CREAT, 0644));
  ASSERT_TRUE(full && err);
  const std::vector<std::string> args = {"--show", dir.File("board.cfg")};
  // Called in this process so that both descriptors can be chosen; `args` starts at --show,
  // without the program's name.
  EXPECT_EQ(RunShow(args, full.get(), err.get()), 99);
  // `err` is still open here, so the message must have reached the file by the time RunShow
  // returns.
  EXPECT_EQ(testing::ReadFile(dir.File("err")),
            "vexalcfg: standard output: No space left on device\n");
}

}  // namespace
}  // namespace vexal
