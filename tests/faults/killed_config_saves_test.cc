// Saves of the configuration killed at every system call that writes, links
// or cuts a file: --load over a longer file and to a new path, --set, and the
// editor's S. Whatever the moment of the kill, the configuration is the old
// file or the whole new one (a new path: no file or the whole new one), it is
// the same file as before (its inode: the lock of a run on it keeps its
// meaning), and the next save leaves no temporary file behind. A path that
// appears while --load writes a new one is not overwritten, and a save needs
// no right to the configuration's folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/show_config.h"
#include "tests/faults/fault_env.h"
#include "tests/faults/strace_run.h"
#include "tests/support/time_scale.h"

namespace vexal::faults {
namespace {

constexpr int kKilled = 128 + SIGKILL;

/// Every system call by which a save could change a file or a name.
const char* const kWritingCalls[] = {"write",     "pwrite64",  "?pwritev", "ftruncate", "fsync",
                                     "fdatasync", "?link",     "linkat",   "?unlink",   "unlinkat",
                                     "?rename",   "?renameat", "renameat2"};

/// The temporary files in `dir`, by the name that every program gives them.
std::vector<std::string> TempFilesIn(const std::string& dir) {
  std::vector<std::string> temps;
  for (const std::string& name : testing::FileNamesIn(dir)) {
    if (name.find(".vexal-") != std::string::npos) temps.push_back(name);
  }
  return temps;
}

/// The inode of `path`, or 0 when nothing is there.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

/// A configuration with every block and bytes after them: the paths of the
/// period and web blocks set, 273-byte user records.
std::string OldConfiguration() {
  Confrec config;
  config.userstoshow = 10;
  config.kbuppoints = 1.0f;
  SetFieldText(config.userfile, "/bbs/users.dat");
  return testing::EncodeConfigWithWebFolder(
             config, {.week = "week.ans", .month = "month.ans", .snapshots = "snaps"}, "web", 273) +
         "AFTER";
}

/// The text of a configuration of the record alone, other weights and paths.
std::string NewText() {
  Confrec config;
  config.userstoshow = 20;
  config.kbuppoints = 2.5f;
  config.msgpoints = 3.0f;
  SetFieldText(config.userfile, "/new/users.dat");
  const std::string bytes = testing::EncodeConfig(config);
  return ConfigText(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

struct SaveCase {
  const char* name;
  std::optional<std::string> old;  // the file before the save; none: the path is new
  std::vector<std::string> args;   // after the program's path, in the case's folder
  std::string input = "";
};

const SaveCase kSaveCases[] = {
    {"--load over a longer file with every block",
     OldConfiguration(),
     {"--load", "new.txt", "board.cfg"}},
    {"--load to a new path", std::nullopt, {"--load", "new.txt", "board.cfg"}},
    {"--set on a file with every block",
     OldConfiguration(),
     {"--set", "kbuppoints=2", "webfolder=", "board.cfg"}},
    {"the editor's S", OldConfiguration(), {"board.cfg"}, "A20\nS"},
};

/// Puts the case's file back as it was before the save, in place (the inode
/// stays), or removes it.
void Restore(const SaveCase& c, const std::string& path) {
  if (c.old) {
    WriteFile(path, *c.old);
  } else {
    ::unlink(path.c_str());
  }
}

TEST(KilledConfigSaves, TheFileIsOldOrNewWholeAndTheSameFile) {
  const std::string strace = StracePath();
  if (strace.empty()) GTEST_SKIP() << "the kills are made by strace, which is not installed";
  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("board.cfg");
    WriteFile(dir.File("new.txt"), NewText());
    std::vector<std::string> argv = {VEXALCFG_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testing::RunOptions options{.input = c.input, .dir = dir.path()};

    // The new file, as a save that is not killed writes it.
    Restore(c, path);
    const ino_t inode = InodeOf(path);
    RunResult whole = RunProgram(argv, options);
    ASSERT_EQ(whole.exit_code, 0) << whole.errors;
    const std::string fresh = ReadFile(path).value_or("<missing>");
    ASSERT_NE(std::optional<std::string>(fresh), c.old);

    int left_old = 0;
    int left_new = 0;
    for (const char* call : kWritingCalls) {
      for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(::testing::Message() << "killed at " << call << " number " << n);
        Restore(c, path);
        const std::string inject = std::string(call) + ":signal=KILL:when=" + std::to_string(n);
        RunResult killed = RunProgram(UnderStrace(strace, inject, argv), options);
        if (killed.exit_code != kKilled) {
          // Fewer calls than n: the save ran to its end.
          EXPECT_EQ(killed.exit_code, 0) << killed.errors;
          EXPECT_EQ(ReadFile(path), fresh);
          break;
        }
        const std::optional<std::string> now = ReadFile(path);
        EXPECT_TRUE(now == c.old || now == fresh)
            << "neither old nor new: " << (now ? std::to_string(now->size()) + " bytes" : "none");
        if (c.old) {
          EXPECT_EQ(InodeOf(path), inode) << "the configuration is another file";
        }
        left_old += now == c.old;
        left_new += now == fresh;
        // The next save writes the new file and leaves no temporary behind.
        EXPECT_EQ(RunProgram(argv, options).exit_code, 0);
        EXPECT_EQ(ReadFile(path), fresh);
        EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
      }
    }
    // The kills met the save both before and after its write.
    EXPECT_GT(left_old, 0);
    EXPECT_GT(left_new, 0);
  }
}

// The link into place is held up until the test has put a file at the path:
// that file stays, and --load says the path exists.
TEST(KilledConfigSaves, ANewPathThatAppearsMeanwhileIsNotOverwritten) {
  const std::string strace = StracePath();
  if (strace.empty()) GTEST_SKIP() << "the link is held up by strace, which is not installed";
  TempDir dir;
  const std::string path = dir.File("board.cfg");
  WriteFile(dir.File("new.txt"), NewText());
  const long delay = static_cast<long>(
      std::chrono::microseconds(testing::Scaled(std::chrono::seconds(2))).count());
  Child load(UnderStrace(strace, "?link,linkat:delay_enter=" + std::to_string(delay),
                         {VEXALCFG_PROGRAM, "--load", "new.txt", "board.cfg"}),
             {.dir = dir.path()});
  const auto deadline =
      std::chrono::steady_clock::now() + testing::Scaled(std::chrono::seconds(20));
  while (TempFilesIn(dir.path()).empty() && load.Running() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(testing::kPollInterval);
  }
  ASSERT_EQ(TempFilesIn(dir.path()).size(), 1u) << "--load wrote no temporary file";
  WriteFile(path, "someone else's file");
  EXPECT_EQ(load.Wait(), 99);
  EXPECT_EQ(load.errors(), "vexalcfg: board.cfg: File exists\n");
  EXPECT_EQ(ReadFile(path), "someone else's file");
  EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
}

// An account that may write the configuration but not its folder saves it
// in place.
TEST(KilledConfigSaves, ASaveNeedsNoRightToTheFolder) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root, to run the saves as nobody";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {"--load", {"--load", "new.txt", "board.cfg"}, ""},
      {"--set", {"--set", "userstoshow=30", "board.cfg"}, ""},
      {"the editor's S", {"board.cfg"}, "A30\nS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;  // root's, mode 0755
    const std::string path = dir.File("board.cfg");
    WriteFile(path, OldConfiguration());
    WriteFile(dir.File("new.txt"), NewText());
    ASSERT_EQ(::chown(path.c_str(), kNobodyUid, kNobodyGid), 0);
    const ino_t inode = InodeOf(path);
    // nobody may not reach the build tree (a clone in root's home), so the
    // editor runs from a copy in the test's own folder.
    std::vector<std::string> argv = {testing::CopyProgram(VEXALCFG_PROGRAM, dir.File("bin"))};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    RunResult r = RunProgram(argv, {.input = c.input, .dir = dir.path(), .as_nobody = true});
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_NE(ReadFile(path), OldConfiguration());
    EXPECT_EQ(InodeOf(path), inode);
  }
}

}  // namespace
}  // namespace vexal::faults
