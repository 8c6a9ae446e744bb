// A configuration path that names no plain file of the user's, given to every
// form of both programs: vexal, the editor's menu, --show, --set and --load.
// A FIFO, a socket or a device is refused at once as "not a regular file", a
// read that fails after the record is refused as every failed read is, and a
// symbolic link that another account owns is followed only by the forms that
// just read (vexal and --show). A refused path is left as it was, and nothing
// is made beside it or at a link's target.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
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

enum class Form { kRun, kMenu, kShow, kSet, kLoad };

const struct {
  Form form;
  const char* name;
} kForms[] = {{Form::kRun, "vexal"},
              {Form::kMenu, "the editor's menu"},
              {Form::kShow, "--show"},
              {Form::kSet, "--set"},
              {Form::kLoad, "--load"}};

bool Writes(Form form) { return form == Form::kMenu || form == Form::kSet || form == Form::kLoad; }

enum class Needs { kNothing, kRoot, kStrace };

/// The account that owns the other user's links.
constexpr uid_t kOtherUid = testing::kNobodyUid;

/// The lines of vexal for a configuration that it cannot read, or open.
constexpr char kRunRead[] = "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n";
constexpr char kRunOpen[] = "Can't open file %s for rb!\n";

constexpr char kNotRegular[] = "not a regular file";
constexpr char kForeignLink[] = "a symbolic link owned by another user";

struct PathCase {
  const char* name;
  Needs needs;
  /// Makes the board's configuration path into what the case names; the
  /// board's configuration is written at target.cfg first.
  std::function<void(const TempDir&, const std::string& path)> make;
  /// The reason that the forms which write, and those which only read, give
  /// for the path; nullptr where they use it.
  const char* writers;
  const char* readers;
  /// vexal's console line when it refuses the path.
  const char* run_console = kRunRead;
  /// A fault at the configuration's system calls, made by strace.
  const char* inject = nullptr;
};

void Link(const std::string& to, const std::string& path, uid_t owner) {
  ::unlink(path.c_str());
  ASSERT_EQ(::symlink(to.c_str(), path.c_str()), 0) << std::strerror(errno);
  if (owner != ::geteuid()) {
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
  }
}

const PathCase kCases[] = {
    {"a FIFO without a writer", Needs::kNothing,
     [](auto&, const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
     kNotRegular, kNotRegular},
    {"a socket", Needs::kNothing, [](auto&, const std::string& path) { MakeSocket(path); },
     kNotRegular, kNotRegular},
    {"a link to the null device", Needs::kNothing,
     [](auto&, const std::string& path) { Link("/dev/null", path, ::geteuid()); }, kNotRegular,
     kNotRegular},
    {"a link to the zero device, endless", Needs::kNothing,
     [](auto&, const std::string& path) { Link("/dev/zero", path, ::geteuid()); }, kNotRegular,
     kNotRegular},
    {"the user's own link", Needs::kNothing,
     [](auto&, const std::string& path) { Link("target.cfg", path, ::geteuid()); }, nullptr,
     nullptr},
    {"another user's link to root's configuration", Needs::kRoot,
     [](auto&, const std::string& path) { Link("target.cfg", path, kOtherUid); }, kForeignLink,
     nullptr},
    {"another user's link to no file", Needs::kRoot,
     [](const TempDir& dir, const std::string& path) {
       Link("made.cfg", path, kOtherUid);
       ::unlink(dir.File("target.cfg").c_str());
     },
     kForeignLink, "No such file or directory", kRunOpen},
    {"a read that fails after the record", Needs::kStrace,
     [](const TempDir& dir, const std::string& path) {
       WriteFile(path, ReadFile(dir.File("target.cfg")).value_or(""));
     },
     "Input/output error", "Input/output error", kRunRead, "pread64:error=EIO:when=2"},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

/// What is at `path` itself: its file type, a link not followed; 0 for nothing.
mode_t TypeAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

/// Runs `argv` as RunProgram does, but fails the test when it has not ended
/// within ten seconds (scaled): no form may wait on what the path names.
RunResult RunWithin(const std::vector<std::string>& argv, const std::string& input,
                    const std::string& dir) {
  Child child(argv, {.input_path = input, .dir = dir});
  const auto deadline =
      std::chrono::steady_clock::now() + testing::Scaled(std::chrono::seconds(10));
  while (child.Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(testing::kPollInterval);
  }
  if (child.Running()) {
    ADD_FAILURE() << argv[0] << " still runs after ten seconds (scaled)";
    ::kill(child.pid(), SIGKILL);
  }
  RunResult r;
  r.exit_code = child.Wait();
  r.output = child.output();
  r.errors = child.errors();
  return r;
}

class ConfigPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ConfigPath, EveryFormRefusesOrFollowsIt) {
  const PathCase& c = GetParam();
  const std::string strace = StracePath();
  if (c.needs == Needs::kRoot && !RunningAsRoot()) {
    GTEST_SKIP() << "a link of another account is made by root: " << c.name;
  }
  if (c.needs == Needs::kStrace && strace.empty()) {
    GTEST_SKIP() << "the failing read is made by strace, which is not installed: " << c.name;
  }
  for (const auto& f : kForms) {
    SCOPED_TRACE(std::string(c.name) + ", " + f.name);
    TempDir dir;
    Board board(dir);
    const User users[] = {{.username = "Ann", .calls = 5}};
    board.WriteUsers(users);
    const std::string target = dir.File("target.cfg");
    const std::string image = board.ConfigImage();
    WriteFile(target, image);
    // The text for --load: the board's, its colours (none of the chart's) left out.
    Confrec plain = board.config;
    for (ColorField* color :
         {&plain.rankcolor, &plain.namecolor, &plain.pointscolor, &plain.endcolor}) {
      SetFieldText(*color, "");
    }
    const std::string plain_image = testing::EncodeConfig(plain);
    WriteFile(dir.File("text.txt"),
              ConfigText(std::span(reinterpret_cast<const unsigned char*>(plain_image.data()),
                                   plain_image.size())));
    WriteFile(dir.File("keys.txt"), "S");
    c.make(dir, board.config_path);
    const std::string& path = board.config_path;
    const mode_t type = TypeAt(path);
    const std::optional<std::string> target_before = ReadFile(target);
    // Read only when it is a plain file: a FIFO would hold the test up.
    const std::optional<std::string> path_before = type == S_IFREG ? ReadFile(path) : std::nullopt;
    std::vector<std::string> names_before = testing::FileNamesIn(dir.path());

    std::vector<std::string> argv;
    switch (f.form) {
      case Form::kRun:
        argv = {board.program, path};
        break;
      case Form::kMenu:
        argv = {VEXALCFG_PROGRAM, path};
        break;
      case Form::kShow:
        argv = {VEXALCFG_PROGRAM, "--show", path};
        break;
      case Form::kSet:
        argv = {VEXALCFG_PROGRAM, "--set", "userstoshow=5", path};
        break;
      case Form::kLoad:
        argv = {VEXALCFG_PROGRAM, "--load", dir.File("text.txt"), path};
        break;
    }
    if (c.inject != nullptr) argv = UnderStrace(strace, c.inject, argv, path);
    RunResult r = RunWithin(argv, dir.File("keys.txt"), dir.path());

    const char* reason = Writes(f.form) ? c.writers : c.readers;
    if (reason == nullptr) {
      EXPECT_EQ(r.exit_code, 0) << r.errors;
      EXPECT_EQ(r.errors, "");
    } else {
      const std::string program = f.form == Form::kRun ? "vexal: " : "vexalcfg: ";
      EXPECT_EQ(r.exit_code, 99);
      EXPECT_EQ(r.errors, program + path + ": " + reason + "\n");
      if (f.form == Form::kRun) {
        EXPECT_EQ(r.output, WithPath(c.run_console, path));
      }
      if (f.form == Form::kMenu) {
        EXPECT_EQ(r.output, "\x1b[0m") << "no question, no screen";
      }
      EXPECT_EQ(ReadFile(target), target_before) << "the link's target changed";
      if (type == S_IFREG) {
        EXPECT_EQ(ReadFile(path), path_before) << "the file changed";
      }
      // Nothing made: no file at a link's target, no temporary; vexal's log
      // aside.
      std::vector<std::string> names = testing::FileNamesIn(dir.path());
      std::erase(names, "vexal.log");
      std::erase(names_before, "vexal.log");
      EXPECT_EQ(names, names_before);
    }
    EXPECT_EQ(TypeAt(path), type) << "the path is another kind of file now";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCase, ConfigPath, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vexal::faults
