// The two programs together: a configuration made by a scripted vexalcfg
// session drives a vexal run on a small board, and the two exclude each
// other while one of them holds the configuration file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::ReadFile;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;
using testing::UserFile;
using testing::WriteFile;

const std::string kVexalcfg = VEXALCFG_PATH;

// The walk-through: 2 users listed; weights KB up 1, KB down -0.5, call 2,
// message 3, file up 4, file down -1; the four paths; then the colours N to X;
// then Sysop excluded (M A), and save.
const std::string kSession =
    "2\n1\n-0.5\n2\n3\n4\n-1\nusers.dat\napex.ans\ndregs.ans\ntally.ans\n"
    "1\n2\n3\n4\n5\n6\n12\n9\n10\n30\n7\n"
    "MASysop\n0S";

#define FUP "\x1b[0;34m"
#define FDOWN "\x1b[0;32m"
#define BUP "\x1b[0;36m"
#define BDOWN "\x1b[0;31m"
#define CALLS "\x1b[0;35m"
#define MSG "\x1b[0;33m"
#define NAME "\x1b[1;31m"
#define RANK "\x1b[1;34m"
#define POINTS "\x1b[1;5;37m"
#define END "\x1b[0;37m"

TEST(EndToEnd, EditedConfigurationDrivesTheBulletins) {
  TempDir dir;
  WriteFile(dir.File("users.dat"),
            UserFile({{.username = "Bob", .calls = 1},
                      {.username = "Alice",
                       .calls = 10,
                       .msgsleft = 5,
                       .filesup = 2,
                       .filesdown = 3,
                       .kbup = 10,
                       .kbdown = 2},
                      {.username = "SYSOP", .calls = 500, .msgsleft = 500, .filesup = 500}}));
  RunResult edit = RunProgram({kVexalcfg, "board.cfg"}, {.input = kSession, .dir = dir.path()});
  ASSERT_EQ(edit.exit_code, 0) << edit.output;

  RunResult run =
      RunProgram({testing::CopyProgram(VEXAL_PATH, dir.path()), "board.cfg"}, {.dir = dir.path()});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
  std::string apex = ReadFile(dir.File("apex.ans")).value_or("");

  // Alice: 5 messages x 3 + 2 files up x 4 + 10 KB up x 1 + 10 calls x 2
  // + 3 files down x -1 + 2 KB down x -0.5 = 49 points; Bob: 1 call, 2 points.
  EXPECT_NE(
      apex.find(RANK "1.  " NAME "Alice                  " CALLS "10    " FDOWN "3      " BDOWN
                     "2        " FUP "2      " BUP "10       " MSG "5     " POINTS "49" END "\r\n"),
      std::string::npos)
      << apex;
  EXPECT_NE(
      apex.find(RANK "2.  " NAME "Bob                    " CALLS "1     " FDOWN "0      " BDOWN
                     "0        " FUP "0      " BUP "0        " MSG "0     " POINTS "2" END "\r\n"),
      std::string::npos);
  EXPECT_EQ(apex.find("SYSOP"), std::string::npos);  // excluded, whatever the case
  EXPECT_NE(apex.find("CALL: \x1b[1;32m2.00    \x1b[1;36m"), std::string::npos);
  EXPECT_NE(apex.find("DL KB: \x1b[1;32m-0.50   \x1b[1;36m"), std::string::npos);
  EXPECT_NE(apex.find("DL FILE: \x1b[1;32m-1.00   \x1b[1;36m" END "\r\n\r\n"), std::string::npos);

  std::string dregs = ReadFile(dir.File("dregs.ans")).value_or("");
  EXPECT_NE(dregs.find(NAME "Bob"), std::string::npos);
  EXPECT_EQ(dregs.find("SYSOP"), std::string::npos);
  EXPECT_FALSE(ReadFile(dir.File("tally.ans")).value_or("").empty());
}

TEST(EndToEnd, KeyNMakesVexalReadTheCurrentLayout) {
  // The board of the test above in 273-byte records, with a deleted account
  // that would otherwise lead the list; the session presses N before saving.
  TempDir dir;
  WriteFile(
      dir.File("users.dat"),
      testing::CurrentUserFile({{.user = {.username = "Bob", .calls = 1}},
                                {.user = {.username = "Gone", .calls = 9000}, .state = 2},
                                {.user = {.username = "Alice",
                                          .calls = 10,
                                          .msgsleft = 5,
                                          .filesup = 2,
                                          .filesdown = 3,
                                          .kbup = 10,
                                          .kbdown = 2}},
                                {.user = {.username = "SYSOP", .calls = 500, .msgsleft = 500}}}));
  std::string session = kSession;
  session.insert(session.size() - 1, "N");
  RunResult edit = RunProgram({kVexalcfg, "board.cfg"}, {.input = session, .dir = dir.path()});
  ASSERT_EQ(edit.exit_code, 0) << edit.output;
  EXPECT_NE(edit.output.find("N) BBBS user file record size: 273 bytes\n"), std::string::npos);

  RunResult run =
      RunProgram({testing::CopyProgram(VEXAL_PATH, dir.path()), "board.cfg"}, {.dir = dir.path()});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
  std::string apex = ReadFile(dir.File("apex.ans")).value_or("");
  EXPECT_NE(apex.find("Total users: \x1b[1;32m3    "), std::string::npos) << apex;
  EXPECT_NE(
      apex.find(RANK "1.  " NAME "Alice                  " CALLS "10    " FDOWN "3      " BDOWN
                     "2        " FUP "2      " BUP "10       " MSG "5     " POINTS "49" END "\r\n"),
      std::string::npos)
      << apex;
  EXPECT_EQ(apex.find("Gone"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("vexal.log")).value_or("").find("WARNING"), std::string::npos);
}

TEST(EndToEnd, KeyRGivesTheRunItsWebPages) {
  TempDir dir;
  WriteFile(dir.File("users.dat"), UserFile({{.username = "Bob", .calls = 1}}));
  std::string session = kSession;
  session.insert(session.size() - 1, "rsite\n");
  RunResult edit = RunProgram({kVexalcfg, "board.cfg"}, {.input = session, .dir = dir.path()});
  ASSERT_EQ(edit.exit_code, 0) << edit.output;
  EXPECT_NE(edit.output.find("Q) Snapshot folder: \nR) Web page folder: site\nT) "),
            std::string::npos)
      << edit.output;
  EXPECT_EQ(ReadFile(dir.File("board.cfg")).value_or("").size(), 1107u);

  RunResult run =
      RunProgram({testing::CopyProgram(VEXAL_PATH, dir.path()), "board.cfg"}, {.dir = dir.path()});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
  EXPECT_EQ(testing::FileNamesIn(dir.File("site")),
            (std::vector<std::string>{"apex.html", "dregs.html", "index.html", "tally.html"}));
  EXPECT_NE(ReadFile(dir.File("site/apex.html")).value_or("").find("Bob"), std::string::npos);
}

TEST(EndToEnd, KeysTUAndVGiveTheRunItsFivesBulletins) {
  // FIVES and WEEK FIVES set with keys T and U, MONTH FIVES left empty with
  // V, and a snapshot folder for WEEK FIVES (key Q).
  TempDir dir;
  WriteFile(dir.File("users.dat"),
            UserFile({{.username = "Bob", .calls = 1}, {.username = "Alice", .calls = 10}}));
  std::string session = kSession;
  session.insert(session.size() - 1, "Tfives.ans\nuweekfives.ans\nV\nQsnaps\n");
  RunResult edit = RunProgram({kVexalcfg, "board.cfg"}, {.input = session, .dir = dir.path()});
  ASSERT_EQ(edit.exit_code, 0) << edit.output;
  EXPECT_EQ(ReadFile(dir.File("board.cfg")).value_or("").size(), 1411u);

  RunResult run =
      RunProgram({testing::CopyProgram(VEXAL_PATH, dir.path()), "board.cfg"}, {.dir = dir.path()});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::string fives = ReadFile(dir.File("fives.ans")).value_or("");
  EXPECT_NE(fives.find(RANK "1. " NAME "Alice                  " CALLS "10            "),
            std::string::npos)
      << fives;
  EXPECT_NE(ReadFile(dir.File("weekfives.ans")).value_or("").find("WEEK FIVES v1.0beta"),
            std::string::npos);
  EXPECT_FALSE(testing::FileExists(dir.File("monthfives.ans")));
  const std::string log = ReadFile(dir.File("vexal.log")).value_or("");
  EXPECT_NE(log.find("* TALLY bulletin has been created\r\n"
                     "* FIVES bulletin is now being written\r\n"
                     "* FIVES bulletin has been created\r\n"
                     "* WEEK FIVES bulletin is now being written\r\n"
                     "compared with this run's reading\r\n"
                     "* WEEK FIVES bulletin has been created\r\n"
                     "* Snapshot snaps/"),
            std::string::npos)
      << log;
}

TEST(EndToEnd, VexalRefusedWhileTheEditorHoldsTheFile) {
  TempDir dir;
  WriteFile(dir.File("users.dat"), UserFile({{.username = "Bob", .calls = 1}}));
  ASSERT_EQ(RunProgram({kVexalcfg, "board.cfg"}, {.input = kSession, .dir = dir.path()}).exit_code,
            0);
  const std::string config = ReadFile(dir.File("board.cfg")).value_or("");

  // An editor that sits at its main menu, its input an open pipe.
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  pid_t editor = ::fork();
  ASSERT_GE(editor, 0);
  if (editor == 0) {
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    ::close(input[1]);
    ::close(output[0]);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::execl(kVexalcfg.c_str(), kVexalcfg.c_str(), "board.cfg", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  // The menu's last line is on the pipe once the editor holds the file.
  std::string shown;
  char buffer[4096];
  while (shown.find("Abort all changes and quit") == std::string::npos) {
    ssize_t n = ::read(output[0], buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }

  RunResult run =
      RunProgram({testing::CopyProgram(VEXAL_PATH, dir.path()), "board.cfg"}, {.dir = dir.path()});
  EXPECT_EQ(run.exit_code, 99);
  EXPECT_EQ(run.errors, "vexal: board.cfg: locked by another process\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("apex.ans")));

  ::close(input[1]);  // the end of input ends the editor: 99, nothing written
  int status = 0;
  ::waitpid(editor, &status, 0);
  ::close(output[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 99);
  EXPECT_EQ(ReadFile(dir.File("board.cfg")), config);

  // Once the editor is gone, vexal runs.
  EXPECT_EQ(RunProgram({dir.File("vexal"), "board.cfg"}, {.dir = dir.path()}).exit_code, 0);
}

}  // namespace
}  // namespace vexal
