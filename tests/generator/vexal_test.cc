// End-to-end runs of the built vexal executable, each in a directory of its
// own into which the executable is copied, so that its vexal.log lands there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "board.h"
#include "common/unique_fd.h"

namespace vexal {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kFakeTime[] = "2026-03-05 07:09:00";
constexpr char kLogStart[] = "* VEXAL version 1.0beta execution began" CRLF;

bool HaveFaketime() { return std::system("command -v faketime >/dev/null 2>&1") == 0; }

struct Outcome {
  int exit_code = -1;
  std::string console;
};

/// Runs `program` with `args` in `dir`, capturing standard output. With
/// `fake_time` the clock is pinned through faketime.
Outcome RunProgram(const std::string& dir, const std::string& program,
                   std::vector<std::string> args, bool fake_time) {
  std::vector<std::string> argv;
  if (fake_time) argv = {"faketime", "-f", kFakeTime};
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("TZ", "UTC", 1);
    // faketime preloads its library ahead of a sanitizer runtime.
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1", 1);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    outcome.console.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

class VexalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = dir_.File("vexal");
    fs::copy_file(VEXAL_BINARY, exe_);
  }

  Outcome RunVexal(std::vector<std::string> args, bool fake_time = false) {
    return RunProgram(dir_.path(), exe_, std::move(args), fake_time);
  }

  std::string File(std::string_view name) const { return dir_.File(name); }

  testing::TempDir dir_;
  std::string exe_;
};

// ---------------------------------------------------------------------------
// Whole boards against reviewed golden files.

/// Colours from the editor's chart, one per slot.
void ChartColors(Confrec& c) {
  SetFieldText(c.fupcolor, "\x1b[0;34m");
  SetFieldText(c.fdowncolor, "\x1b[0;32m");
  SetFieldText(c.bupcolor, "\x1b[0;36m");
  SetFieldText(c.bdowncolor, "\x1b[0;31m");
  SetFieldText(c.callscolor, "\x1b[0;35m");
  SetFieldText(c.msgcolor, "\x1b[0;33m");
  SetFieldText(c.namecolor, "\x1b[1;37m");
  SetFieldText(c.rankcolor, "\x1b[1;34m");
  SetFieldText(c.linecolor, "\x1b[1;30m");
  SetFieldText(c.pointscolor, "\x1b[1;32m");
  SetFieldText(c.endcolor, "\x1b[0;37m");
}

UserrecFields User(std::string name, std::uint16_t calls, std::uint16_t msgs, std::uint16_t filesup,
                   std::uint16_t filesdown, std::uint32_t bytesup, std::uint32_t bytesdown,
                   std::uint16_t timeinbank = 0, std::uint16_t resume = 0) {
  return {std::move(name), calls, msgs, filesup, filesdown, timeinbank, resume, bytesup, bytesdown};
}

struct Board {
  const char* name;
  std::function<void(Confrec&)> configure;
  std::vector<UserrecFields> users;
  std::string user_file_tail;  // bytes after the last whole record
  std::size_t config_size;
};

std::vector<Board> Boards() {
  return {
      {"mixed",
       [](Confrec& c) {
         c.userstoshow = 11;
         c.kbuppoints = 0.5f;
         c.kbdownpoints = -0.1f;
         c.callpoints = 1.0f;
         c.fileuppoints = 2.0f;
         c.filedownpoints = -0.7f;
         c.msgpoints = 0.3f;
         ChartColors(c);
         SetFieldText(c.excluded[0], "Sysop");
         SetFieldText(c.excluded[1], "Guest");
         SetFieldText(c.excluded[2], "");  // excludes records with an empty name
         SetFieldText(c.excluded[3], "Quinn Sayle");
         SetFieldText(c.excluded[4], "Quinn Sayle");
       },
       {
           User("SYSOP", 900, 800, 700, 10, 90000000, 1000000, 500, 1),
           User("Ann Archer", 120, 40, 12, 30, 5 << 20, 20 << 20, 60, 1),
           User("Bo Brandt", 80, 10, 0, 0, 0, 0),
           User("Cy Cole", 80, 10, 0, 0, 1023, 1023, 5),
           User("ILSE MARROW", 3, 0, 0, 0, 0, 0, 10, 1),
           User("Dee \x1b[5mBlink\x07", 15, 2, 1, 4, 300000, 900000),
           User("Jos\x82 Pe\xa4"
                "a",
                44, 21, 3, 8, 65536, 2 << 20, 45, 1),
           User("Extraordinarily Longnamed Person", 40000, 0, 0, 65535, 0, 0),
           User("Gil Grim", 5, 0, 0, 60, 0, 80 << 20),
           User("", 50, 50, 50, 50, 50, 50),
           User("quinn sayle", 70, 3, 2, 1, 0, 0, 0, 1),
           User("Hana Holt", 31, 7, 2, 2, 2048, 4096, 12),
           User("Ivo Ives", 9, 0, 1, 0, 0, 0),
           User("Kai Kern", 200, 150, 40, 10, 40 << 20, 3 << 20, 90, 1),
           User("Lu Lark", 1, 0, 0, 1, 0, 1 << 20),
           User("Mo Marsh", 60, 5, 5, 5, 1 << 20, 1 << 20, 3),
       },
       "",
       kConfrecSize},
      {"sparse",
       [](Confrec& c) {
         c.userstoshow = 4;
         c.callpoints = 1.0f;
         c.msgpoints = 0.1f;
         SetFieldText(c.excluded[0], "a");
         SetFieldText(c.excluded[1], "b");
         SetFieldText(c.excluded[2], "c");
         SetFieldText(c.excluded[3], "d");
         SetFieldText(c.excluded[4], "e");
       },
       {User("Nia North", 12, 10, 0, 0, 0, 0), User("Oz Orr", 12, 10, 0, 0, 0, 0),
        User("Pip Pym", 7, 0, 0, 0, 0, 0)},
       std::string(100, '\x7f'),
       kConfrecSize + 9},
      {"empty",
       [](Confrec& c) {
         c.userstoshow = 3;
         c.callpoints = 1.0f;
         ChartColors(c);
       },
       {},
       "",
       kConfrecSize},
  };
}

TEST_F(VexalTest, BoardsMatchTheirGoldenFiles) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const bool update = std::getenv("VEXAL_UPDATE_GOLDEN") != nullptr;
  for (const Board& board : Boards()) {
    SCOPED_TRACE(board.name);
    fs::remove(File("vexal.log"));
    // Relative paths: the run's current directory is the test directory.
    Confrec config;
    SetFieldText(config.userfile, "users.dat");
    SetFieldText(config.toplistfile, "apex.ans");
    SetFieldText(config.bottomlistfile, "dregs.ans");
    SetFieldText(config.statsfile, "tally.ans");
    board.configure(config);
    std::string config_bytes = testing::EncodeConfig(config);
    config_bytes.resize(board.config_size, '\x5a');
    WriteFile(File("board.cfg"), config_bytes);
    WriteFile(File("users.dat"), testing::EncodeUsers(board.users) + board.user_file_tail);

    Outcome outcome = RunVexal({"board.cfg", "ignored extra argument"}, true);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "");

    const std::string golden = std::string(VEXAL_GOLDEN_DIR) + "/" + board.name + "/";
    for (const char* file : {"apex.ans", "dregs.ans", "tally.ans", "vexal.log"}) {
      if (update) {
        fs::create_directories(golden);
        WriteFile(golden + file, ReadFile(File(file)).value_or(""));
      }
      EXPECT_TRUE(ReadFile(File(file)) == ReadFile(golden + file).value_or(""))
          << file << " differs from " << golden << file;
    }
  }
}

TEST_F(VexalTest, RunsAppendBlocksToTheLogBesideTheRealExecutable) {
  // A symlink to the program: /proc/self/exe names the real file, so the log
  // lies beside that, not beside the link.
  fs::create_directory(File("bin"));
  fs::rename(exe_, File("bin/vexal"));
  fs::create_symlink(File("bin/vexal"), File("vexal-link"));
  Confrec config = testing::PlainConfig(dir_.path(), 1);
  WriteFile(File("cfg"), testing::EncodeConfig(config));
  WriteFile(File("users.dat"), testing::EncodeUsers({testing::UserWithCalls("Ann", 1)}));

  ASSERT_EQ(RunProgram(dir_.path(), File("vexal-link"), {"cfg"}, false).exit_code, 0);
  ASSERT_EQ(RunProgram(dir_.path(), File("vexal-link"), {"cfg"}, false).exit_code, 0);
  EXPECT_FALSE(FileExists(File("vexal.log")));
  std::string log = ReadFile(File("bin/vexal.log")).value_or("");
  std::size_t first = log.find(kLogStart);
  ASSERT_NE(first, std::string::npos);
  std::size_t second = log.find(kLogStart, first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string closing = "* VEXAL is terminating: Execution SUCCESSFULL" CRLF;
  EXPECT_EQ(log.substr(log.size() - closing.size()), closing);
  EXPECT_EQ(log.find("--------------------  "), 0u);
  EXPECT_EQ(log.rfind("--------------------  "), log.rfind(closing, second) + closing.size());
}

// ---------------------------------------------------------------------------
// The driver's failures.

enum class Left { kOld, kEmpty, kAbsent, kWritten };

struct Failure {
  const char* what;
  /// Prepares the directory (the board below is already in place) and
  /// returns the arguments; may keep a descriptor open for the run.
  std::function<std::vector<std::string>(const std::string& dir, Confrec& config,
                                         std::optional<UniqueFd>& held)>
      setup;
  /// Console and log text; "@" stands for the test directory, "#" for its
  /// full device.
  std::string console;
  std::string log_after_start;
  Left apex, dregs, tally;
};

std::string Expand(std::string text, const std::string& dir, const std::string& full) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
  for (std::size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, full);
  return text;
}

UniqueFd LockedFile(const std::string& path, int how) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT, 0644));
  if (::flock(fd.get(), how) != 0) ADD_FAILURE() << "cannot lock " << path;
  return fd;
}

TEST_F(VexalTest, FailuresOfTheDriver) {
  using L = Left;
  auto with_cfg = [](std::vector<std::string> a) { return a; };
  const std::vector<std::string> cfg = {"@/cfg"};
  const char* apex_block =
      "* APEX bulletin is now being written" CRLF "confrec.userstoshow=1" CRLF "usercounter=0" CRLF
      "APEX header written" CRLF "User added to bulletin" CRLF "usercounter=1" CRLF
      "APEX footer written" CRLF;
  const Failure cases[] = {
      {"no argument", [](auto&, auto&, auto&) { return std::vector<std::string>{}; },
       "Error: Not enough parameters!\nUSAGE: APEX <cfgfile>\n",
       "* ERROR: Not enough parameters!" CRLF, L::kOld, L::kOld, L::kOld},
      {"configuration missing",
       [](auto&, auto&, auto&) { return std::vector<std::string>{"@/none"}; },
       "Can't open file @/none for rb!\n", "* ERROR: Can't open file @/none for binary read!" CRLF,
       L::kOld, L::kOld, L::kOld},
      {"configuration is a directory",
       [](auto&, auto&, auto&) { return std::vector<std::string>{"@"}; },
       "Can't open file @ for rb!\n", "* ERROR: Can't open file @ for binary read!" CRLF, L::kOld,
       L::kOld, L::kOld},
      {"configuration held exclusively by the editor",
       [&](const std::string& dir, auto&, auto& held) {
         held.emplace(LockedFile(dir + "/cfg", LOCK_EX));
         return with_cfg(cfg);
       },
       "Can't open file @/cfg for rb!\n", "* ERROR: Can't open file @/cfg for binary read!" CRLF,
       L::kOld, L::kOld, L::kOld},
      {"configuration of 690 bytes",
       [&](const std::string& dir, Confrec& c, auto&) {
         WriteFile(dir + "/cfg", testing::EncodeConfig(c).substr(0, kConfrecSize - 1));
         return with_cfg(cfg);
       },
       "FATAL ERROR: CAN'T READ CONFIGURATION FILE @/cfg!!!\n",
       "* ERROR: Can't read configuration file @/cfg!" CRLF, L::kOld, L::kOld, L::kOld},
      {"user file missing",
       [&](const std::string& dir, auto&, auto&) {
         fs::remove(dir + "/users.dat");
         return with_cfg(cfg);
       },
       "FATAL ERROR: CAN'T OPEN BBBS USER FILE @/users.dat!!!\n",
       "* ERROR: Can't open BBBS user file @/users.dat for binary read!" CRLF, L::kOld, L::kOld,
       L::kOld},
      {"user file path empty",
       [&](auto&, Confrec& c, auto&) {
         SetFieldText(c.userfile, "");
         return with_cfg(cfg);
       },
       "FATAL ERROR: CAN'T OPEN BBBS USER FILE !!!\n",
       "* ERROR: Can't open BBBS user file  for binary read!" CRLF, L::kOld, L::kOld, L::kOld},
      {"user file is a directory",
       [&](const std::string& dir, Confrec& c, auto&) {
         SetFieldText(c.userfile, dir);
         return with_cfg(cfg);
       },
       "FATAL ERROR: CAN'T OPEN BBBS USER FILE @!!!\n",
       "* ERROR: Can't open BBBS user file @ for binary read!" CRLF, L::kOld, L::kOld, L::kOld},
      {"user file is a device that never ends",
       [&](auto&, Confrec& c, auto&) {
         SetFieldText(c.userfile, "/dev/zero");
         return with_cfg(cfg);
       },
       "FATAL ERROR: CAN'T OPEN BBBS USER FILE /dev/zero!!!\n",
       "* ERROR: Can't open BBBS user file /dev/zero for binary read!" CRLF, L::kOld, L::kOld,
       L::kOld},
      {"APEX in a missing directory",
       [&](const std::string& dir, Confrec& c, auto&) {
         SetFieldText(c.toplistfile, dir + "/no/apex.ans");
         return with_cfg(cfg);
       },
       "Can't open file @/no/apex.ans for writing!\n",
       "* ERROR: Can't open file @/no/apex.ans for text write!" CRLF, L::kOld, L::kOld, L::kOld},
      {"APEX held by another writer keeps its content",
       [&](const std::string& dir, auto&, auto& held) {
         held.emplace(LockedFile(dir + "/apex.ans", LOCK_SH));
         return with_cfg(cfg);
       },
       "Can't open file @/apex.ans for writing!\n",
       "* ERROR: Can't open file @/apex.ans for text write!" CRLF, L::kOld, L::kOld, L::kOld},
      {"DREGS is a directory",
       [&](const std::string& dir, Confrec& c, auto&) {
         SetFieldText(c.bottomlistfile, dir);
         return with_cfg(cfg);
       },
       "Can't open file @ for writing!\n", "* ERROR: Can't open file @ for text write!" CRLF,
       L::kEmpty, L::kOld, L::kOld},
      {"TALLY cannot be created: its log line has no ERROR prefix",
       [&](const std::string& dir, Confrec& c, auto&) {
         fs::remove(dir + "/tally.ans");
         SetFieldText(c.statsfile, dir + "/tally.ans/x");
         fs::remove(dir + "/dregs.ans");
         return with_cfg(cfg);
       },
       "Can't open file @/tally.ans/x for writing!\n",
       "Can't open file @/tally.ans/x for text write!" CRLF, L::kEmpty, L::kEmpty, L::kAbsent},
      {"APEX on a full device",
       [&](auto&, Confrec& c, auto&) {
         SetFieldText(c.toplistfile, testing::kFullDevice);
         return with_cfg(cfg);
       },
       "Can't write file #!\n", std::string(apex_block) + "* ERROR: Can't write file #!" CRLF,
       L::kOld, L::kEmpty, L::kEmpty},
      {"TALLY on a full device: no success line before the failure",
       [&](auto&, Confrec& c, auto&) {
         SetFieldText(c.statsfile, testing::kFullDevice);
         return with_cfg(cfg);
       },
       "Can't write file #!\n",
       std::string(apex_block) +
           "* APEX bulletin has been created" CRLF "* DREGS bulleting is now being written" CRLF
           "confrec.userstoshow=1" CRLF "usercounter=0" CRLF "DREGS header written" CRLF
           "User added to bulletin" CRLF "usercounter=1" CRLF "DREGS footer written" CRLF
           "* DREGS bulletin has been created" CRLF "* TALLY bulletin is now being written" CRLF
           "TALLY header written" CRLF "TALLY first part written" CRLF
           "TALLY second part written" CRLF "* ERROR: Can't write file #!" CRLF,
       L::kWritten, L::kWritten, L::kOld},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string full = testing::kFullDevice;
    if (::access(full.c_str(), W_OK) != 0 &&
        std::string_view(c.what).find("full device") != std::string_view::npos) {
      std::cout << "skipped without a writable full device: " << c.what << "\n";
      continue;
    }
    const std::string exe = dir.File("vexal");
    fs::copy_file(VEXAL_BINARY, exe);
    for (const char* name : {"apex.ans", "dregs.ans", "tally.ans"}) {
      WriteFile(dir.File(name), "old");
    }
    WriteFile(dir.File("users.dat"), testing::EncodeUsers({testing::UserWithCalls("Ann", 1)}));
    Confrec config = testing::PlainConfig(dir.path(), 1);
    std::optional<UniqueFd> held;
    WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
    std::vector<std::string> args = c.setup(dir.path(), config, held);
    if (ReadFile(dir.File("cfg")).value_or("").size() == kConfrecSize) {
      WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
    }
    for (std::string& a : args) a = Expand(a, dir.path(), full);

    Outcome outcome = RunProgram(dir.path(), exe, args, false);
    EXPECT_EQ(outcome.exit_code, 99);
    EXPECT_EQ(outcome.console, Expand(c.console, dir.path(), full));
    std::string log = ReadFile(dir.File("vexal.log")).value_or("");
    std::size_t start = log.find(kLogStart);
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_EQ(log.find("--------------------  "), 0u);
    EXPECT_EQ(log.substr(start + std::strlen(kLogStart)),
              Expand(c.log_after_start, dir.path(), full));

    const struct {
      const char* name;
      Left left;
    } bulletins[] = {{"apex.ans", c.apex}, {"dregs.ans", c.dregs}, {"tally.ans", c.tally}};
    for (const auto& b : bulletins) {
      std::string path = dir.File(b.name);
      switch (b.left) {
        case Left::kOld:
          EXPECT_EQ(ReadFile(path), "old") << b.name;
          break;
        case Left::kEmpty:
          EXPECT_TRUE(FileExists(path) && ReadFile(path).value_or("").empty()) << b.name;
          break;
        case Left::kAbsent:
          EXPECT_FALSE(FileExists(path)) << b.name;
          break;
        case Left::kWritten:
          EXPECT_NE(ReadFile(path).value_or("").find("Points given:"), std::string::npos) << b.name;
          break;
      }
    }
  }
}

TEST_F(VexalTest, LogThatCannotBeOpened) {
  fs::create_directory(File("vexal.log"));
  Outcome outcome = RunVexal({});
  EXPECT_EQ(outcome.exit_code, 99);
  EXPECT_EQ(outcome.console, "Can't open file " + File("vexal.log") + " for at!\n");
}

TEST_F(VexalTest, DevicesMayTakeSeveralBulletins) {
  // A sysop who wants no DREGS and no TALLY bulletin sends both to /dev/null.
  Confrec config = testing::PlainConfig(dir_.path(), 1);
  SetFieldText(config.bottomlistfile, "/dev/null");
  SetFieldText(config.statsfile, "/dev/null");
  WriteFile(File("cfg"), testing::EncodeConfig(config));
  WriteFile(File("users.dat"), testing::EncodeUsers({testing::UserWithCalls("Ann", 1)}));
  Outcome outcome = RunVexal({"cfg"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.console;
  EXPECT_EQ(outcome.console, "");
  EXPECT_NE(ReadFile(File("apex.ans")).value_or("").find("Ann"), std::string::npos);
}

TEST_F(VexalTest, ClosedStandardOutputKeepsMessagesOutOfTheLog) {
  // With descriptor 1 closed, the log would get that number and receive the
  // console message too, unless the program fills the gap first.
  std::string command = "cd '" + dir_.path() + "' && ./vexal missing.cfg >&-";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 99);
  std::string log = ReadFile(File("vexal.log")).value_or("");
  EXPECT_NE(log.find("* ERROR: Can't open file missing.cfg for binary read!" CRLF),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("for rb!"), std::string::npos) << log;
}

}  // namespace
}  // namespace vexal
