// Two vexal runs at the same time on the same configuration. The second run
// starts at several points of the first, on a user file that has been
// replaced meanwhile, so that the two runs write different bulletins (the
// second's are shorter): a bulletin mixed from both runs shows up as neither.
// The lists are long (a thousand rows, over the writer's 64 KiB buffer), so the
// first run is still writing a bulletin when the second starts; the second
// then fails at the configuration that the first holds, touching nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/fault_env.h"
#include "tests/support/process.h"

namespace vexal::faults {
namespace {

constexpr int kRecords = 1000;  // users of distinct points, every one listed

/// Users whose points (KB up) are `base` + their index.
std::string Users(const char* prefix, std::uint32_t base) {
  std::vector<User> users;
  for (int i = 0; i < kRecords; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d", prefix, i);
    users.push_back(User{.username = name, .kbup = base + static_cast<std::uint32_t>(i)});
  }
  return UserFile(users);
}

struct Bulletins {
  std::string apex, dregs, tally;
};

Bulletins ReadBulletins(const Board& b) {
  return {MaskDates(ReadFile(b.apex_path).value_or("")),
          MaskDates(ReadFile(b.dregs_path).value_or("")),
          MaskDates(ReadFile(b.tally_path).value_or(""))};
}

TEST(ConcurrentRuns, SecondRunSucceedsOrFailsCleanlyOnALockedBulletin) {
  TempDir dir;
  Board board(dir);
  board.config.userstoshow = 32767;
  board.WriteConfig();
  const std::string alpha = Users("Alpha", 1000000), bravo = Users("Bravo", 0);

  // What each run writes when it runs alone.
  WriteFile(board.user_path, alpha);
  ASSERT_EQ(RunProgram({board.program, board.config_path}).exit_code, 0);
  const Bulletins first_alone = ReadBulletins(board);
  WriteFile(board.user_path, bravo);
  ASSERT_EQ(RunProgram({board.program, board.config_path}).exit_code, 0);
  const Bulletins second_alone = ReadBulletins(board);
  ASSERT_NE(first_alone.apex, second_alone.apex);

  // The second run logs elsewhere, so the two logs stay apart.
  const std::vector<std::string> second_log = {"VEXAL_LOG=" + dir.File("second.log")};

  struct Point {
    const char* after;
    const char* text;
  };
  const Point points[] = {{"", "* APEX bulletin is now being written"},
                          {"* APEX bulletin is now being written", "usercounter=800\r\n"},
                          {"* DREGS bulleting is now being written", "usercounter=800\r\n"},
                          {"", "* TALLY bulletin is now being written"}};
  for (const Point& point : points) {
    SCOPED_TRACE(std::string(point.after) + " " + point.text);
    WriteFile(board.user_path, alpha);
    ::unlink(board.log_path.c_str());
    Child first({board.program, board.config_path});
    ASSERT_TRUE(WaitForFileText(board.log_path, point.after, point.text, first)) << first.output();
    // The first run keeps reading the file it opened; the second opens this one.
    WriteFile(dir.File("users.new"), bravo);
    std::filesystem::rename(dir.File("users.new"), board.user_path);
    RunResult second = RunProgram({board.program, board.config_path}, {.env = second_log});

    EXPECT_EQ(first.Wait(), 0) << first.output();
    EXPECT_EQ(LastLine(ReadFile(board.log_path).value_or("")),
              "* VEXAL is terminating: Execution SUCCESSFULL");
    const Bulletins now = ReadBulletins(board);
    if (second.exit_code == 0) {
      EXPECT_EQ(now.apex, second_alone.apex);
      EXPECT_EQ(now.dregs, second_alone.dregs);
      EXPECT_EQ(now.tally, second_alone.tally);
      continue;
    }
    ASSERT_EQ(second.exit_code, 99) << second.output;
    // The second run met the configuration that the first one holds and
    // touched no bulletin: every bulletin is the first run's.
    const std::string* got[] = {&now.apex, &now.dregs, &now.tally};
    const std::string* firsts[] = {&first_alone.apex, &first_alone.dregs, &first_alone.tally};
    EXPECT_EQ(second.output, "Can't open file " + board.config_path + " for rb!\n");
    EXPECT_EQ(second.errors, "vexal: " + board.config_path + ": locked by another process\n");
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(*got[i], *firsts[i]) << i;
    }
  }
}

}  // namespace
}  // namespace vexal::faults
