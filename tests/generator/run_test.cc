#include "generator/run.h"

#include <gtest/gtest.h>

#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

TEST(Run, ClockIsReadAtRunStartAndWhenDregsAndTallyBegin) {
  testing::TempDir dir;
  Confrec config = testing::PlainConfig(dir.path(), 1);
  testing::WriteFile(dir.File("cfg"), testing::EncodeConfig(config));
  testing::WriteFile(dir.File("users.dat"), testing::UserFile({testing::UserWithCalls("Ann", 1)}));

  int reads = 0;
  std::string console;
  GeneratorPlatform platform;
  platform.clock = [&reads] { return ClockReading{9, 8, 2027, 23, 10 + reads++}; };
  platform.log_path = dir.File("vexal.log");
  platform.console = [&console](std::string_view text) { console.append(text); };
  const std::vector<std::string> args = {dir.File("cfg")};

  EXPECT_EQ(RunGenerator(args, platform), kExitSuccess);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(console, "");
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

}  // namespace
}  // namespace vexal
