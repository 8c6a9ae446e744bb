/*
 * Calls RunGenerator in-process on a temporary folder and judges it by what it leaves behind.
 * RecordedPlatform stands in for the outside world: it supplies the log path and the clock, and
 * collects the console text, the error text and the number of clock reads. Bulletins and log are
 * read back from the folder afterwards. The cases go from a full run, through a log that cannot be
 * written or ends in mid-line, to what the first argument may be: an option, a refused option or a
 * path.
 */
#include "generator/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"
#include "tests/support/records.h"
#include "tests/support/version.h"

namespace vexal {
namespace {

/// An in-process run with its log in `dir`, the clock at 9.8.2027, 23.10.
struct DirRun : testing::RecordedPlatform {
  // The log lies in the test's own folder, so a folder that is still empty after a run also proves
  // that no log was made.
  explicit DirRun(const testing::TempDir& dir)
      : RecordedPlatform(dir.File("vexal.log"), ClockReading{9, 8, 2027, 23, 10}) {}
};

TEST(Run, ClockIsReadAtRunStartAndWhenDregsAndTallyBegin) {
  testing::TempDir dir;
  Confrec config = testing::PlainConfig(dir.path(), 1);
  testing::WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
  testing::WriteFile(dir.File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));

  DirRun run(dir);
  // The clock moves on by a minute from one read to the next, so the stamps 23.10, 23.11 and 23.12
  // tell which read each bulletin used.
  run.minutes_per_read = 1;
  const std::vector<std::string> args = {dir.File("cfg")};

  EXPECT_EQ(RunGenerator(args, run.platform), kExitSuccess);
  // One read serves both the log's header and apex.ans; dregs.ans and tally.ans take one each. A
  // further read anywhere would shift the later stamps.
  EXPECT_EQ(run.clock_reads, 3);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.errors, "");
  // rfind with position 0 matches only at the very start, so this is a "begins with" test. A
  // missing log becomes an empty string and fails the check instead of stopping the test.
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

TEST(Run, ALogThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
  if (!testing::FileExists(testing::kFullDevice)) GTEST_SKIP() << "no full device";
  testing::TempDir dir;
  testing::WriteFile(dir.File("cfg"), testing::EncodeConfig(testing::PlainConfig(dir.path(), 1)));
  testing::WriteFile(dir.File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));
  testing::RecordedPlatform run(testing::kFullDevice, ClockReading{9, 8, 2027, 23, 10});
  const std::vector<std::string> args = {dir.File("cfg")};
  EXPECT_EQ(RunGenerator(args, run.platform), kExitSuccess);
  // The whole error text is compared, so reporting the failure again for a later log line would
  // break this.
  EXPECT_EQ(run.errors,
            std::string("vexal: ") + testing::kFullDevice + ": No space left on device\n");
  EXPECT_NE(testing::ReadFile(dir.File("apex.ans")).value_or("").find("Points given:"),
            std::string::npos);
}

TEST(Run, ABlockStartsOnALineOfItsOwnAfterATornLine) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("vexal.log"), "* APEX bulletin is now bei");
  DirRun run(dir);
  // No such file exists, so the run fails early, yet it still opens its block in the log, which is
  // what matters here.
  const std::vector<std::string> args = {dir.File("none.cfg")};
  EXPECT_EQ(RunGenerator(args, run.platform), kExitFailure);
  const std::string log = testing::ReadFile(dir.File("vexal.log")).value_or("");
  EXPECT_EQ(log.rfind("* APEX bulletin is now bei" CRLF "--------------------  9.8.2027", 0), 0u)
      << log;
  // A log that ends in a whole line gets no empty line.
  DirRun again(dir);
  EXPECT_EQ(RunGenerator(args, again.platform), kExitFailure);
  const std::string twice = testing::ReadFile(dir.File("vexal.log")).value_or("");
  // The second block must begin exactly where the first run's log ended: 20 dashes and 2 spaces
  // make the 22 characters. An extra empty line would put a CRLF here instead.
  EXPECT_EQ(twice.substr(log.size(), 22), "--------------------  ");
}

TEST(Run, HelpAndVersionPrintAndTouchNothing) {
  const std::vector<std::string> help = {
      "Usage: vexal CFGFILE\n",
      "vexal.log in the folder of CFGFILE",
      "VEXAL_LOG",
      "WEEK, MONTH, FIVES, WEEK FIVES and MONTH FIVES",
      "Exit codes: 0 every bulletin was written; 99 any failure",
      "  -h, --help  ",
      "  -V, --version  ",
      "man vexal\n"};
  const struct {
    const char* arg;
    std::vector<std::string> shown;  // lines the console text holds, the first at its start
  } cases[] = {
      {"--help", help},
      {"-h", help},
      {"--version", {"vexal " VERSION_TEXT "\n"}},
      {"-V", {"vexal " VERSION_TEXT "\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    testing::TempDir dir;
    DirRun run(dir);
    const std::vector<std::string> args = {c.arg, dir.File("cfg")};

    EXPECT_EQ(RunGenerator(args, run.platform), kExitSuccess);
    EXPECT_EQ(run.console.rfind(c.shown[0], 0), 0u) << run.console;
    for (const std::string& text : c.shown)
      EXPECT_NE(run.console.find(text), std::string::npos) << text;
    // The version output has a single expected string and must equal it; the help text is only
    // searched for its key passages.
    if (c.shown.size() == 1) {
      EXPECT_EQ(run.console, c.shown[0]);
    }
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.clock_reads, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no log, no bulletin";
  }
}

TEST(Run, UnknownOptionIsRefusedTouchingNothing) {
  // Options match whole and by case: a value after =, a trailing character or capitals make them
  // unknown, and so are the bare dashes.
  for (const char* arg : {"-x", "--HELP", "--help=1", "--version2", "-", "--"}) {
    SCOPED_TRACE(arg);
    testing::TempDir dir;
    DirRun run(dir);
    const std::vector<std::string> args = {arg, dir.File("cfg")};

    EXPECT_EQ(RunGenerator(args, run.platform), kExitFailure);
    EXPECT_EQ(run.errors, std::string("vexal: unknown option ") + arg +
                              " (a configuration file whose name begins with - is given as ./" +
                              arg + ")\nUsage: vexal CFGFILE\n");
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.clock_reads, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no log";
  }
}

TEST(Run, AnyOtherFirstArgumentIsTheConfigurationPath) {
  // Only a leading dash makes an option. "./-h" is the spelling that the refusal message
  // recommends for a file named -h.
  for (const char* arg : {"help", "./-h", "h-"}) {
    SCOPED_TRACE(arg);
    testing::TempDir dir;
    DirRun run(dir);
    const std::string path = arg;  // relative: no such file where the tests run
    const std::vector<std::string> args = {path};

    EXPECT_EQ(RunGenerator(args, run.platform), kExitFailure);
    // The same failure is worded three ways: "for rb" on the console, the system's reason among
    // the errors, and "for binary read" in the log.
    EXPECT_EQ(run.console, "Can't open file " + path + " for rb!\n");
    EXPECT_EQ(run.errors, "vexal: " + path + ": No such file or directory\n");
    EXPECT_NE(testing::ReadFile(dir.File("vexal.log"))
                  .value_or("")
                  .find("* ERROR: Can't open file " + path + " for binary read!"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vexal
