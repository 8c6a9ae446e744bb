// vexal --check: what a run would read and write, with nothing written.
// Why a run would fail is checked with each case of the one failure table
// (tests/faults/generator_failures_test.cc), which runs --check too.
#include "generator/check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "tests/support/board.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::TempDir;

/// Every file below `dir` with its content ("" for a folder), to show that a
/// dry run changed nothing.
std::map<std::string, std::string> Tree(const std::string& dir) {
  // Sorted by path, so two trees compare equal whatever order the directory iterator returns,
  // which the standard leaves open.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    // A folder enters with an empty text, so a folder that was newly made still shows as an extra
    // key. A file that can't be read counts as "?" instead of stopping the walk.
    tree[path] = entry.is_regular_file() ? testing::ReadFile(path).value_or("?") : "";
  }
  return tree;
}

/// The board of tests/support in `dir` with WEEK, MONTH, the three FIVES
/// bulletins and web pages switched on, one snapshot of an earlier day and yesterday's APEX
/// bulletin; its log is `dir`/vexal.log, the clock 26.12.2026, 04.30.
struct CheckedBoard {
  explicit CheckedBoard(const TempDir& dir)
      : board(dir), run(dir.File("vexal.log"), ClockReading{26, 12, 2026, 4, 30}) {
    board.config_path = dir.File("cfg");
    board.config.userstoshow = 2;
    board.periods = {dir.File("week.ans"), dir.File("month.ans"), dir.File("snaps")};
    board.web_folder = dir.File("www");
    board.fives = {dir.File("fives.ans"), dir.File("weekfives.ans"), dir.File("monthfives.ans")};
    // Two users, which the check reports as "2 records of 239 bytes".
    board.WriteUsers(std::vector<testing::User>{testing::UserWithCalls("Ann", 3),
                                                testing::UserWithCalls("Bob", 1)});
    // The only bulletin that exists beforehand: its line in the report lacks the ", new" that the
    // other seven carry.
    testing::WriteFile(dir.File("apex.ans"), "yesterday\r\n");
    std::filesystem::create_directory(dir.File("snaps"));
    // The length is given because the text holds NUL bytes: built from the literal alone, the
    // string would end after "VXS1" with 4 bytes instead of 8.
    testing::WriteFile(dir.File("snaps/2026-12-20.snapshot"), std::string("VXS1\0\0\0\0", 8));
    // Comes last, once the paths, periods, web folder and fives set above are in place; a field
    // changed after this call would not be in the file.
    board.WriteConfig();
  }

  // Goes through RunGenerator, the same entry as a real run, so the parsing of --check is tested
  // along with the check itself.
  int Check() {
    const std::vector<std::string> args = {"--check", board.config_path};
    return RunGenerator(args, run.platform);
  }

  testing::Board board;
  testing::RecordedPlatform run;
};

TEST(Check, NamesEveryFileARunWouldTouchAndWritesNothing) {
  TempDir dir;
  CheckedBoard board(dir);
  // A clock set back: the run would warn of it, and so does the check.
  testing::WriteFile(dir.File("snaps/2027-01-02.snapshot"), std::string("VXS1\0\0\0\0", 8));
  // Taken after both snapshots and the board are in place, so that only what the check itself does
  // can make a difference.
  const auto before = Tree(dir.path());
  EXPECT_EQ(board.Check(), kExitSuccess) << board.run.errors;
  // The snapshot of 20 December is 6 days older than the run, yet all four period bulletins
  // compare with it, the 30-day ones too: it is the only one not dated after the run. The
  // bulletins then follow in the order in which a run writes them, and their pages repeat that
  // order.
  EXPECT_EQ(board.run.console,
            testing::WithPath("append %s/vexal.log (run log)\n"
                              "read %s/cfg (configuration)\n"
                              "read %s/users.dat (user file, 2 records of 239 bytes)\n"
                              "read %s/snaps (snapshot folder)\n"
                              "read %s/snaps/2026-12-20.snapshot (WEEK compares with it)\n"
                              "read %s/snaps/2026-12-20.snapshot (MONTH compares with it)\n"
                              "read %s/snaps/2026-12-20.snapshot (WEEK FIVES compares with it)\n"
                              "read %s/snaps/2026-12-20.snapshot (MONTH FIVES compares with it)\n"
                              "write %s/apex.ans (APEX bulletin)\n"
                              "write %s/dregs.ans (DREGS bulletin, new)\n"
                              "write %s/tally.ans (TALLY bulletin, new)\n"
                              "write %s/week.ans (WEEK bulletin, new)\n"
                              "write %s/month.ans (MONTH bulletin, new)\n"
                              "write %s/fives.ans (FIVES bulletin, new)\n"
                              "write %s/weekfives.ans (WEEK FIVES bulletin, new)\n"
                              "write %s/monthfives.ans (MONTH FIVES bulletin, new)\n"
                              "write %s/snaps/2026-12-26.snapshot (the day's snapshot)\n"
                              "make %s/www (web folder)\n"
                              "write %s/www/apex.html (APEX bulletin page)\n"
                              "write %s/www/dregs.html (DREGS bulletin page)\n"
                              "write %s/www/tally.html (TALLY bulletin page)\n"
                              "write %s/www/week.html (WEEK bulletin page)\n"
                              "write %s/www/month.html (MONTH bulletin page)\n"
                              "write %s/www/fives.html (FIVES bulletin page)\n"
                              "write %s/www/weekfives.html (WEEK FIVES bulletin page)\n"
                              "write %s/www/monthfives.html (MONTH FIVES bulletin page)\n"
                              "write %s/www/index.html (web index page)\n",
                              dir.path()));
  // Four bulletins look for a snapshot to compare with, but the one dated 2 January 2027 is warned
  // of once.
  EXPECT_EQ(board.run.errors,
            testing::WithPath("WARNING: snapshot %s/snaps/2027-01-02.snapshot is dated after this "
                              "run; ignored\n",
                              dir.path()));
  // This covers the log as well: the report says "append", but a vexal.log created by the check
  // would be an extra key in the second tree.
  EXPECT_EQ(Tree(dir.path()), before);

  // The run it foretold succeeds; a check after it finds the day's snapshot.
  const std::vector<std::string> run_args = {board.board.config_path};
  // A real run on the same board, which leaves the snapshot of 26 December and the www folder
  // behind for the second check to find.
  EXPECT_EQ(RunGenerator(run_args, board.run.platform), kExitSuccess);
  // Without this the first report would still be in the text, and both searches below would find
  // its lines.
  board.run.console.clear();
  EXPECT_EQ(board.Check(), kExitSuccess);
  // The closing bracket matters: "snapshot)" occurs only in "(the day's snapshot)", while
  // "(snapshot folder)" and the names ending in ".snapshot" are still expected in the report and
  // must not match.
  EXPECT_EQ(board.run.console.find("snapshot)"), std::string::npos) << board.run.console;
  EXPECT_EQ(board.run.console.find("(web folder)"), std::string::npos) << board.run.console;
}

TEST(Check, AConfigurationThatARunHoldsIsLocked) {
  TempDir dir;
  CheckedBoard board(dir);
  // Must stay open until Check returns, since closing the descriptor drops the lock.
  UniqueFd held(::open(dir.File("cfg").c_str(), O_RDONLY | O_CLOEXEC));
  // flock belongs to the open file description, not to the process, so this lock also conflicts
  // with the descriptor that the check opens in the same process. LOCK_NB makes a lock held
  // elsewhere fail the test instead of hanging it.
  ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(board.Check(), kExitFailure);
  EXPECT_EQ(board.run.errors, "Can't open file " + dir.File("cfg") + " for rb!\nvexal: " +
                                  dir.File("cfg") + ": locked by another process\n");
}

TEST(Check, WithoutAConfigurationSaysHowToCallIt) {
  testing::RecordedPlatform run("vexal.log", ClockReading{26, 12, 2026, 4, 30});
  // The flag stands alone, without the path that has to follow it. The hint goes to the error
  // output, and the console stays empty because no report is begun.
  const std::vector<std::string> args = {"--check"};
  EXPECT_EQ(RunGenerator(args, run.platform), kExitFailure);
  EXPECT_EQ(run.errors, "vexal: --check needs a configuration file: vexal --check CFGFILE\n");
  EXPECT_EQ(run.console, "");
}

}  // namespace
}  // namespace vexal
