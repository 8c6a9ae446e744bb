#include "generator/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

/// The surroundings of an in-process run: the log in `dir`, the console kept
/// in `console`, and a clock that counts its reads in `reads`, each a minute
/// after the one before (9.8.2027, 23.10 first).
struct RecordedPlatform {
  explicit RecordedPlatform(const testing::TempDir& dir) {
    platform.clock = [this] { return ClockReading{9, 8, 2027, 23, 10 + reads++}; };
    platform.log_path = dir.File("vexal.log");
    platform.console = [this](std::string_view text) { console.append(text); };
  }
  RecordedPlatform(const RecordedPlatform&) = delete;
  RecordedPlatform& operator=(const RecordedPlatform&) = delete;

  GeneratorPlatform platform;
  int reads = 0;
  std::string console;
};

TEST(Run, ClockIsReadAtRunStartAndWhenDregsAndTallyBegin) {
  testing::TempDir dir;
  Confrec config = testing::PlainConfig(dir.path(), 1);
  testing::WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
  testing::WriteFile(dir.File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));

  RecordedPlatform run(dir);
  const std::vector<std::string> args = {dir.File("cfg")};

  EXPECT_EQ(RunGenerator(args, run.platform), kExitSuccess);
  EXPECT_EQ(run.reads, 3);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(testing::ReadFile(dir.File("vexal.log"))
                .value_or("")
                .rfind("--------------------  9.8.2027, 23.10  ", 0),
            0u);
  const struct {
    const char* file;
    const char* stamp;
  } stamps[] = {{"apex.ans", " 9.8.2027, 23.10" CRLF},
                {"dregs.ans", " 9.8.2027, 23.11" CRLF},
                {"tally.ans", " 9.8.2027, 23.12" CRLF}};
  for (const auto& s : stamps) {
    EXPECT_NE(testing::ReadFile(dir.File(s.file)).value_or("").find(s.stamp), std::string::npos)
        << s.file;
  }
}

TEST(Run, HelpAndVersionPrintAndTouchNothing) {
  const struct {
    const char* arg;
    std::vector<std::string> shown;  // lines the console text holds, the first at its start
  } cases[] = {
      {"--help",
       {"Usage: vexal CFGFILE\n", "vexal.log in the directory of the vexal\nexecutable",
        "Exit codes: 0 all three bulletins were written; 99 any failure", "  --version  ",
        "man vexal\n"}},
      {"--version", {"vexal 1.0beta\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    testing::TempDir dir;
    RecordedPlatform run(dir);
    const std::vector<std::string> args = {c.arg, dir.File("cfg")};

    EXPECT_EQ(RunGenerator(args, run.platform), kExitSuccess);
    EXPECT_EQ(run.console.rfind(c.shown[0], 0), 0u) << run.console;
    for (const std::string& text : c.shown)
      EXPECT_NE(run.console.find(text), std::string::npos) << text;
    if (c.shown.size() == 1) {
      EXPECT_EQ(run.console, c.shown[0]);
    }
    EXPECT_EQ(run.reads, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no log, no bulletin";
  }
}

TEST(Run, AnyOtherFirstArgumentIsTheConfigurationPath) {
  for (const char* arg : {"-h", "-V", "--HELP", "--help=1", "--version2", "help"}) {
    SCOPED_TRACE(arg);
    testing::TempDir dir;
    RecordedPlatform run(dir);
    const std::string path = arg;  // relative: no such file where the tests run
    const std::vector<std::string> args = {path};

    EXPECT_EQ(RunGenerator(args, run.platform), kExitFailure);
    EXPECT_EQ(run.console, "Can't open file " + path + " for rb!\n");
    EXPECT_NE(testing::ReadFile(dir.File("vexal.log"))
                  .value_or("")
                  .find("* ERROR: Can't open file " + path + " for binary read!"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vexal
