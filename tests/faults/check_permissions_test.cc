// vexal --check run as an account that may not write where the run would:
// the check says so in the run's words, as the run itself would fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/faults/fault_env.h"

namespace vexal::faults {
namespace {

TEST(CheckPermissions, AFolderTheRunMayNotWriteFailsTheCheckAsItFailsTheRun) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to run the check as nobody";
  const struct {
    const char* what;
    const char* folder;  // made read-only, within the board's folder
    bool in_board;       // the bulletins lie in it (else the log does)
    const char* console;
  } cases[] = {
      {"bulletins in a read-only folder", "ro", true, "Can't open file %s for writing!\n"},
      {"log in a read-only folder", "ro", false, "Can't open file %s for at!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Board board(dir);
    const std::string ro = dir.File(c.folder);
    ASSERT_EQ(::mkdir(ro.c_str(), 0755), 0);
    std::string refused;
    std::vector<std::string> env;
    if (c.in_board) {
      refused = ro + "/apex.ans";
      SetFieldText(board.config.toplistfile, refused);
    } else {
      refused = ro + "/vexal.log";
      env.push_back("VEXAL_LOG=" + refused);
    }
    board.WriteUsers({});
    board.WriteConfig();
    GiveToNobody(dir);
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
    RunResult check = RunProgram({board.program, "--check", board.config_path},
                                 {.dir = dir.path(), .as_nobody = true, .env = env});
    EXPECT_EQ(check.exit_code, 99);
    const std::string console = WithPath(c.console, refused);
    EXPECT_EQ(check.errors, console + "vexal: " + refused + ": Permission denied\n");
    RunResult run = RunProgram({board.program, board.config_path},
                               {.dir = dir.path(), .as_nobody = true, .env = env});
    EXPECT_EQ(run.exit_code, 99);
    EXPECT_EQ(run.output, console);
  }
}

}  // namespace
}  // namespace vexal::faults
