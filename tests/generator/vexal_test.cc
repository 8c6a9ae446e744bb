// End-to-end runs of the built vexal executable, each in a directory of its
// own into which the executable is copied: where the log goes and what the
// program does with its standard streams.
// The failures of a run are tabled in tests/faults/generator_failures_test.cc.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/records.h"
#include "tests/support/version.h"

namespace vexal {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kLogStart[] = LOG_VERSION_LINE;

/// Runs `program` with `args` in `dir`.
testing::RunResult RunIn(const std::string& dir, const std::string& program,
                         std::vector<std::string> args) {
  args.insert(args.begin(), program);
  return testing::RunProgram(args, {.dir = dir});
}

class VexalTest : public ::testing::Test {
 protected:
  void SetUp() override { exe_ = testing::CopyProgram(VEXAL_BINARY, dir_.path()); }

  testing::RunResult RunVexal(std::vector<std::string> args) {
    return RunIn(dir_.path(), exe_, std::move(args));
  }

  std::string File(std::string_view name) const { return dir_.File(name); }

  testing::TempDir dir_;
  std::string exe_;
};

TEST_F(VexalTest, RunsAppendBlocksToTheLogInTheConfigurationsFolder) {
  // The program lies in bin/, the configuration in board/, and the run starts
  // in a third folder: the log lands beside the configuration only.
  fs::create_directory(File("bin"));
  fs::create_directory(File("board"));
  fs::create_directory(File("work"));
  fs::rename(exe_, File("bin/vexal"));
  Confrec config = testing::PlainConfig(dir_.path(), 1);
  WriteFile(File("board/cfg"), testing::EncodeConfig(config));
  WriteFile(File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));

  for (const char* cfg : {"../board/cfg", "../board/cfg"}) {
    testing::RunResult r = RunIn(File("work"), File("bin/vexal"), {cfg});
    ASSERT_EQ(r.exit_code, 0) << r.output << r.errors;
  }
  EXPECT_FALSE(FileExists(File("bin/vexal.log")));
  EXPECT_FALSE(FileExists(File("work/vexal.log")));
  std::string log = ReadFile(File("board/vexal.log")).value_or("");
  std::size_t first = log.find(kLogStart);
  ASSERT_NE(first, std::string::npos);
  std::size_t second = log.find(kLogStart, first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string closing = "* VEXAL is terminating: Execution SUCCESSFULL" CRLF;
  EXPECT_EQ(log.substr(log.size() - closing.size()), closing);
  EXPECT_EQ(log.find("--------------------  "), 0u);
  EXPECT_EQ(log.rfind("--------------------  "), log.rfind(closing, second) + closing.size());
}

TEST_F(VexalTest, RunWithoutAFolderInItsArgumentsLogsInTheCurrentFolder) {
  // A bare file name, and no argument at all: the log is the current
  // folder's vexal.log, not the one beside the executable.
  fs::create_directory(File("bin"));
  fs::create_directory(File("work"));
  fs::rename(exe_, File("bin/vexal"));
  const std::vector<std::string> no_argument, bare_name = {"missing.cfg"};
  for (const auto& args : {no_argument, bare_name}) {
    fs::remove(File("work/vexal.log"));
    EXPECT_EQ(RunIn(File("work"), File("bin/vexal"), args).exit_code, 99);
    EXPECT_NE(ReadFile(File("work/vexal.log")).value_or("").find(kLogStart), std::string::npos);
    EXPECT_FALSE(FileExists(File("bin/vexal.log")));
  }
}

TEST_F(VexalTest, LogNamedByTheEnvironment) {
  Confrec config = testing::PlainConfig(dir_.path(), 1);
  WriteFile(File("cfg"), testing::EncodeConfig(config));
  WriteFile(File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));
  fs::create_directory(File("logs"));
  const struct {
    const char* what;
    std::string env;        // VEXAL_LOG=...
    std::string log;        // where the run's block lands
    std::string elsewhere;  // where it must not
  } cases[] = {
      {"set: that path", "VEXAL_LOG=" + File("logs/board.log"), File("logs/board.log"),
       File("vexal.log")},
      {"relative: from the working directory", "VEXAL_LOG=logs/rel.log", File("logs/rel.log"),
       File("vexal.log")},
      {"empty: beside the configuration", "VEXAL_LOG=", File("vexal.log"), File("logs/board.log")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File("vexal.log"));
    fs::remove(File("logs/board.log"));
    testing::RunResult r = testing::RunProgram({exe_, "cfg"}, {.dir = dir_.path(), .env = {c.env}});
    EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
    EXPECT_NE(ReadFile(c.log).value_or("").find(kLogStart), std::string::npos);
    EXPECT_FALSE(FileExists(c.elsewhere));
  }
  // One that cannot be opened fails as the log beside the configuration does.
  testing::RunResult r = testing::RunProgram(
      {exe_, "cfg"}, {.dir = dir_.path(), .env = {"VEXAL_LOG=" + File("no/board.log")}});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, "Can't open file " + File("no/board.log") + " for at!\n");
  EXPECT_EQ(r.errors, "vexal: " + File("no/board.log") + ": No such file or directory\n");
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
  std::string command = "cd '" + dir_.path() + "' && VEXAL_LOG= ./vexal missing.cfg >&-";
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
