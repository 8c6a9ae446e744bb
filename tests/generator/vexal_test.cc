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

#include "common/unique_fd.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kLogStart[] = "* VEXAL version 1.0beta execution began" CRLF;

/// Runs `program` with `args` in `dir`.
testing::RunResult RunIn(const std::string& dir, const std::string& program,
                         std::vector<std::string> args) {
  args.insert(args.begin(), program);
  return testing::RunProgram(args, {.dir = dir});
}

class VexalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = dir_.File("vexal");
    fs::copy_file(VEXAL_BINARY, exe_);
  }

  testing::RunResult RunVexal(std::vector<std::string> args) {
    return RunIn(dir_.path(), exe_, std::move(args));
  }

  std::string File(std::string_view name) const { return dir_.File(name); }

  testing::TempDir dir_;
  std::string exe_;
};

TEST_F(VexalTest, RunsAppendBlocksToTheLogBesideTheRealExecutable) {
  // A symlink to the program: /proc/self/exe names the real file, so the log
  // lies beside that, not beside the link.
  fs::create_directory(File("bin"));
  fs::rename(exe_, File("bin/vexal"));
  fs::create_symlink(File("bin/vexal"), File("vexal-link"));
  Confrec config = testing::PlainConfig(dir_.path(), 1);
  WriteFile(File("cfg"), testing::EncodeConfig(config));
  WriteFile(File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));

  ASSERT_EQ(RunIn(dir_.path(), File("vexal-link"), {"cfg"}).exit_code, 0);
  ASSERT_EQ(RunIn(dir_.path(), File("vexal-link"), {"cfg"}).exit_code, 0);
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
    WriteFile(dir.File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));
    Confrec config = testing::PlainConfig(dir.path(), 1);
    std::optional<UniqueFd> held;
    WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
    std::vector<std::string> args = c.setup(dir.path(), config, held);
    if (ReadFile(dir.File("cfg")).value_or("").size() == kConfrecSize) {
      WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
    }
    for (std::string& a : args) a = Expand(a, dir.path(), full);

    testing::RunResult outcome = RunIn(dir.path(), exe, args);
    EXPECT_EQ(outcome.exit_code, 99);
    EXPECT_EQ(outcome.output, Expand(c.console, dir.path(), full));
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
  testing::RunResult outcome = RunVexal({});
  EXPECT_EQ(outcome.exit_code, 99);
  EXPECT_EQ(outcome.output, "Can't open file " + File("vexal.log") + " for at!\n");
}

TEST_F(VexalTest, DevicesMayTakeSeveralBulletins) {
  // A sysop who wants no DREGS and no TALLY bulletin sends both to /dev/null.
  Confrec config = testing::PlainConfig(dir_.path(), 1);
  SetFieldText(config.bottomlistfile, "/dev/null");
  SetFieldText(config.statsfile, "/dev/null");
  WriteFile(File("cfg"), testing::EncodeConfig(config));
  WriteFile(File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));
  testing::RunResult outcome = RunVexal({"cfg"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
  EXPECT_EQ(outcome.output, "");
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
