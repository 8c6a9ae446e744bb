// vexal and vexalcfg exclude each other on the configuration file: vexal
// while the editor holds the file, and the editor (and a second run) while
// vexal (or any process with a shared lock) holds it. Each is refused at once and the file stays
// byte for byte as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/faults/fault_env.h"
#include "tests/faults/traced_run.h"
#include "tests/support/process.h"
#include "tests/support/time_scale.h"

namespace vexal::faults {
namespace {

using std::chrono::seconds;

constexpr char kMainMenuEnd[] = "0) Abort all changes and quit\n";
constexpr char kPromptA[] = "How many users will be listed? [1-99]\n";

struct EditorHoldsCase {
  const char* name;
  bool file_exists;
  const char* waiting_at;  // the editor's last output before it waits for input
  const char* finish;      // typed after vexal has been refused
  int editor_exit;
};

const EditorHoldsCase kEditorHoldsCases[] = {
    {"loaded file at the main menu", true, kMainMenuEnd, "0", 0},
    // A file the editor has just created is empty until the first save, and
    // removed again when the editor ends without one.
    {"new file in its walk-through", false, kPromptA, "", 99},
};

TEST(ConfigLock, VexalIsRefusedWhileTheEditorHoldsTheFile) {
  for (const EditorHoldsCase& c : kEditorHoldsCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Board board(dir);
    const User users[] = {{.username = "Ann", .calls = 5}};
    board.WriteUsers(users);
    WriteFile(board.apex_path, "old APEX\r\n");
    if (c.file_exists) board.WriteConfig();
    const std::optional<std::string> before = ReadFile(board.config_path);

    Child editor({VEXALCFG_PROGRAM, board.config_path}, ChildOptions{.input_pipe = true});
    ASSERT_TRUE(editor.WaitForOutput(c.waiting_at, testing::Scaled(seconds(30))))
        << editor.output();

    RunResult r = RunProgram({board.program, board.config_path});
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, "Can't open file " + board.config_path + " for rb!\n");
    EXPECT_EQ(LastLine(ReadFile(board.log_path).value_or("")),
              "* ERROR: Can't open file " + board.config_path + " for binary read!");
    EXPECT_EQ(ReadFile(board.apex_path), "old APEX\r\n");

    editor.Write(c.finish);
    EXPECT_EQ(editor.Wait(), c.editor_exit);
    EXPECT_EQ(ReadFile(board.config_path), before);
  }
}

struct HeldFileCase {
  const char* name;
  std::size_t size;  // bytes of the configuration file: a record, a damaged file, nothing
};

const HeldFileCase kHeldFileCases[] = {
    {"valid record", kConfrecSize},
    {"damaged file", 100},
    {"empty file", 0},
};

// Any reader's shared lock, as vexal takes it, keeps the editor out; the
// editor must not go on to the damaged-file question or to creating the
// file. The key typed would delete a damaged file.
TEST(ConfigLock, EditorIsRefusedWhileAReaderHoldsTheFile) {
  for (const HeldFileCase& c : kHeldFileCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Board board(dir);
    WriteFile(board.config_path, board.ConfigImage().substr(0, c.size));
    const std::optional<std::string> before = ReadFile(board.config_path);
    UniqueFd reader(::open(board.config_path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(reader.get(), LOCK_SH | LOCK_NB), 0);

    RunResult r = RunProgram({VEXALCFG_PROGRAM, board.config_path}, {.input = "x"});
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.output, "Can't open file " + board.config_path + " for wb!\n\x1b[0m");
    EXPECT_EQ(ReadFile(board.config_path), before);
  }
}

// The run is held at a known point, traced: just before it reads the user
// file, it holds the configuration. Neither the editor nor --show may take
// it then, and nothing is written to it.
TEST(ConfigLock, EditorAndShowAreRefusedWhileVexalRuns) {
  TempDir dir;
  Board board(dir);
  const User users[] = {{.username = "Ann", .calls = 5}, {.username = "Bob", .calls = 3}};
  board.WriteUsers(users);
  board.WriteConfig();
  const std::optional<std::string> before = ReadFile(board.config_path);

  TracedRun run({board.program, board.config_path});
  const bool stopped = run.StopBeforeRead(board.user_path, 0, 1);
  if (!run.refusal().empty()) GTEST_SKIP() << run.refusal();
  ASSERT_TRUE(stopped);
  RunResult r = RunProgram({VEXALCFG_PROGRAM, board.config_path}, {.input = "S"});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, "Can't open file " + board.config_path + " for wb!\n\x1b[0m");
  EXPECT_EQ(r.errors, "vexalcfg: " + board.config_path + ": locked by another process\n");
  RunResult shown = RunProgram({VEXALCFG_PROGRAM, "--show", board.config_path});
  EXPECT_EQ(shown.exit_code, 99);
  EXPECT_EQ(shown.errors, "vexalcfg: " + board.config_path + ": locked by another process\n");
  // A second run on the same configuration is refused at its configuration.
  RunResult second = RunProgram({board.program, board.config_path});
  EXPECT_EQ(second.exit_code, 99);
  EXPECT_EQ(second.errors, "vexal: " + board.config_path + ": locked by another process\n");
  EXPECT_EQ(ReadFile(board.config_path), before);

  EXPECT_EQ(run.Finish(), 0);
  EXPECT_NE(ReadFile(board.apex_path).value_or("").find("Ann"), std::string::npos);
  EXPECT_EQ(RunProgram({VEXALCFG_PROGRAM, "--show", board.config_path}).exit_code, 0);
}

}  // namespace
}  // namespace vexal::faults
