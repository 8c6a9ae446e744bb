// vexal --check: what a run would read and write, and why it would fail,
// with nothing written.
#include "generator/check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::TempDir;

/// Every file below `dir` with its content ("" for a folder), to show that a
/// dry run changed nothing.
std::map<std::string, std::string> Tree(const std::string& dir) {
  // Two trees compare equal when paths and contents both match, so a file added, removed or
  // rewritten by a check shows up. A file that cannot be read is entered as "?" rather than as an
  // empty one.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    tree[path] = entry.is_regular_file() ? testing::ReadFile(path).value_or("?") : "";
  }
  return tree;
}

/// A board in `dir` whose WEEK, MONTH and web pages are switched on, with one
/// snapshot of an earlier day and yesterday's APEX bulletin; its log is
/// `dir`/vexal.log, the clock 26.12.2026, 04.30.
struct Board {
  // The folder is kept by reference, so the TempDir must outlive the Board. It is also declared
  // before `run`, whose log path is built from it.
  explicit Board(const TempDir& folder)
      : dir(folder), run(dir.File("vexal.log"), ClockReading{26, 12, 2026, 4, 30}) {
    config = testing::PlainConfig(dir.path(), 2);
    testing::WriteFile(
        dir.File("users.dat"),
        testing::UserFile({testing::UserWithCalls("Ann", 3), testing::UserWithCalls("Bob", 1)}));
    testing::WriteFile(dir.File("apex.ans"), "yesterday\r\n");
    std::filesystem::create_directory(dir.File("snaps"));
    // The length is given because the text contains NULs: without it the string would end after
    // "VXS1", 4 bytes instead of 8.
    testing::WriteFile(dir.File("snaps/2026-12-20.snapshot"), std::string("VXS1\0\0\0\0", 8));
    WriteConfig();
  }

  // Writes the configuration as it stands now. A test that changes `config` has to call this
  // again, or the run reads the old bytes from disk.
  void WriteConfig() {
    testing::WriteFile(dir.File("cfg"),
                       testing::EncodeConfigWithWebFolder(
                           config, {dir.File("week.ans"), dir.File("month.ans"), dir.File("snaps")},
                           dir.File("www")));
  }

  // Goes through the same entry point as a real run, in this process. Output is added to
  // `run.console` and `run.errors`, so a second call appends to what the first one left.
  int Check() {
    const std::vector<std::string> args = {"--check", dir.File("cfg")};
    return RunGenerator(args, run.platform);
  }

  const TempDir& dir;
  testing::RecordedPlatform run;
  Confrec config;
};

/// `text` with every "@" replaced by `dir`.
std::string In(const std::string& dir, std::string text) {
  // The search starts from the front after each replacement, so `dir` itself must not contain "@",
  // or the loop would never end.
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
  return text;
}

TEST(Check, NamesEveryFileARunWouldTouchAndWritesNothing) {
  TempDir dir;
  Board board(dir);
  // A clock set back: the run would warn of it, and so does the check.
  testing::WriteFile(dir.File("snaps/2027-01-02.snapshot"), std::string("VXS1\0\0\0\0", 8));
  // Taken after the extra snapshot is written, so that a difference can come only from the check.
  const auto before = Tree(dir.path());
  EXPECT_EQ(board.Check(), kExitSuccess) << board.run.errors;
  // The list follows the order of a run. Both WEEK and MONTH name the snapshot of 20 December
  // because it is the one dated before the run; apex.ans lacks the word "new" because the board
  // already has it, and the web folder is to be made because it is absent.
  EXPECT_EQ(board.run.console, In(dir.path(),
                                  "append @/vexal.log (run log)\n"
                                  "read @/cfg (configuration)\n"
                                  "read @/users.dat (user file, 2 records of 239 bytes)\n"
                                  "read @/snaps (snapshot folder)\n"
                                  "read @/snaps/2026-12-20.snapshot (WEEK compares with it)\n"
                                  "read @/snaps/2026-12-20.snapshot (MONTH compares with it)\n"
                                  "write @/apex.ans (APEX bulletin)\n"
                                  "write @/dregs.ans (DREGS bulletin, new)\n"
                                  "write @/tally.ans (TALLY bulletin, new)\n"
                                  "write @/week.ans (WEEK bulletin, new)\n"
                                  "write @/month.ans (MONTH bulletin, new)\n"
                                  "write @/snaps/2026-12-26.snapshot (the day's snapshot)\n"
                                  "make @/www (web folder)\n"
                                  "write @/www/apex.html (APEX bulletin page)\n"
                                  "write @/www/dregs.html (DREGS bulletin page)\n"
                                  "write @/www/tally.html (TALLY bulletin page)\n"
                                  "write @/www/week.html (WEEK bulletin page)\n"
                                  "write @/www/month.html (MONTH bulletin page)\n"
                                  "write @/www/index.html (web index page)\n"));
  // 2 January 2027 lies after the clock's 26 December 2026, so that snapshot is warned of and left
  // out of the comparison. The warning does not turn the check into a failure.
  EXPECT_EQ(board.run.errors,
            In(dir.path(),
               "WARNING: snapshot @/snaps/2027-01-02.snapshot is dated after this "
               "run; ignored\n"));
  EXPECT_EQ(Tree(dir.path()), before);

  // The run it foretold succeeds; a check after it finds the day's snapshot.
  const std::vector<std::string> run_args = {dir.File("cfg")};
  // The real run creates the day's snapshot and the web folder, which is what makes the second
  // check's list shorter.
  EXPECT_EQ(RunGenerator(run_args, board.run.platform), kExitSuccess);
  // Without this the first check's lines would still be there, and the two searches below would
  // find them.
  board.run.console.clear();
  EXPECT_EQ(board.Check(), kExitSuccess);
  // The closing bracket matters: "snapshot)" matches "(the day's snapshot)" but not "(snapshot
  // folder)", a line that is still expected.
  EXPECT_EQ(board.run.console.find("snapshot)"), std::string::npos) << board.run.console;
  EXPECT_EQ(board.run.console.find("(web folder)"), std::string::npos) << board.run.console;
}

TEST(Check, SaysWhyARunWouldFailAndStillWritesNothing) {
  const struct {
    const char* what;
    // Runs after the Board is complete, so it can remove a file or overwrite the configuration the
    // constructor wrote.
    void (*setup)(const TempDir&, Board&);
    const char* errors;  // %d stands for the board's folder
    // Shows how far the check got. With the DREGS path wrong, the log, configuration, user file,
    // snapshot folder, two comparisons and APEX make 7 lines; with MONTH wrong, DREGS, TALLY and
    // WEEK follow, which makes 10.
    int file_lines;      // lines on standard output before the failure
  } cases[] = {
      {"user file missing",
       [](const TempDir& dir, Board&) { std::filesystem::remove(dir.File("users.dat")); },
       "FATAL ERROR: CAN'T OPEN BBBS USER FILE %d/users.dat!!!\n"
       "vexal: %d/users.dat: No such file or directory\n",
       2},
      {"DREGS path is the user file",
       [](const TempDir& dir, Board& b) {
         SetFieldText(b.config.bottomlistfile, dir.File("users.dat"));
         b.WriteConfig();
       },
       "Can't open file %d/users.dat for writing!\n"
       "vexal: %d/users.dat: the BBBS user file, not a bulletin\n",
       7},
      {"MONTH path is the WEEK path",
       [](const TempDir& dir, Board& b) {
         testing::WriteFile(
             dir.File("cfg"),
             testing::EncodeConfigWithPeriods(
                 b.config, {dir.File("week.ans"), dir.File("week.ans"), dir.File("snaps")}));
       },
       "Can't open file %d/week.ans for writing!\n"
       "vexal: %d/week.ans: also the WEEK bulletin\n",
       10},
      {"snapshot folder in a folder that is gone",
       [](const TempDir& dir, Board& b) {
         testing::WriteFile(dir.File("cfg"),
                            testing::EncodeConfigWithPeriods(
                                b.config, {dir.File("week.ans"), "", dir.File("gone/snaps")}));
       },
       "Can't open folder %d/gone/snaps!\n"
       "vexal: %d/gone/snaps: No such file or directory\n",
       3},
  };
  // A new folder and Board for each case keep one case's damage and output away from the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Board board(dir);
    c.setup(dir, board);
    const auto before = Tree(dir.path());
    EXPECT_EQ(board.Check(), kExitFailure);
    std::string errors = c.errors;
    // Both messages name the path, so the loop replaces each "%d" and not just the first.
    for (std::size_t at; (at = errors.find("%d")) != std::string::npos;) {
      errors.replace(at, 2, dir.path());
    }
    EXPECT_EQ(board.run.errors, errors);
    EXPECT_EQ(std::count(board.run.console.begin(), board.run.console.end(), '\n'), c.file_lines)
        << board.run.console;
    // A failure found halfway must leave the folder as untouched as a success does, without even a
    // log file.
    EXPECT_EQ(Tree(dir.path()), before);
  }
}

TEST(Check, AConfigurationThatARunHoldsIsLocked) {
  TempDir dir;
  Board board(dir);
  UniqueFd held(::open(dir.File("cfg").c_str(), O_RDONLY | O_CLOEXEC));
  // The lock is taken through a descriptor of its own, which conflicts with the check's even
  // inside one process.
  ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(board.Check(), kExitFailure);
  // The whole error text is compared: the check stops at the configuration and adds no message
  // about later files.
  EXPECT_EQ(board.run.errors, "Can't open file " + dir.File("cfg") + " for rb!\nvexal: " +
                                  dir.File("cfg") + ": locked by another process\n");
}

TEST(Check, WithoutAConfigurationSaysHowToCallIt) {
  testing::RecordedPlatform run("vexal.log", ClockReading{26, 12, 2026, 4, 30});
  const std::vector<std::string> args = {"--check"};
  // There is no Board here: the missing argument has to be noticed before a file is looked for,
  // and the empty console below shows that no list was begun.
  EXPECT_EQ(RunGenerator(args, run.platform), kExitFailure);
  EXPECT_EQ(run.errors, "vexal: --check needs a configuration file: vexal --check CFGFILE\n");
  EXPECT_EQ(run.console, "");
}

}  // namespace
}  // namespace vexal
