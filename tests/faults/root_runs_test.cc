// A first run as root on a board whose folder another account owns (a
// sysop's test by hand): every file and folder that the run makes belongs
// to the board's account, so that its nightly runs go on replacing them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/fault_env.h"

namespace vexal::faults {
namespace {

constexpr uid_t kOtherUid = 4242;

TEST(RootRuns, WhatAFirstRunAsRootMakesBelongsToTheFoldersOwner) {
  if (!RunningAsRoot()) GTEST_SKIP() << "a run as root needs root";
  TempDir dir;
  Board board(dir);
  board.periods = testing::PeriodPaths{
      .week = dir.File("week.ans"), .month = dir.File("month.ans"), .snapshots = dir.File("snaps")};
  board.web_folder = dir.File("web");
  board.WriteConfig();
  board.WriteUsers(std::vector<User>{{.username = "Ann", .calls = 5}});
  // An existing bulletin of yet another account keeps its owner.
  WriteFile(board.tally_path, "old TALLY");
  GiveToNobody(dir);
  ASSERT_EQ(::chown(board.tally_path.c_str(), kOtherUid, kOtherUid), 0);

  RunResult root = RunProgram({board.program, board.config_path});
  ASSERT_EQ(root.exit_code, 0) << root.output << root.errors;
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string path = entry.path().string();
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    made.push_back(entry.path().filename().string());
    const uid_t owner = path == board.tally_path ? kOtherUid : testing::kNobodyUid;
    EXPECT_EQ(st.st_uid, owner) << path;
    EXPECT_EQ(st.st_gid, owner) << path;
  }
  for (const char* name : {"vexal.log", "apex.ans", "week.ans", "snaps", "web", "index.html"}) {
    EXPECT_NE(std::find(made.begin(), made.end(), name), made.end()) << name << " not made";
  }

  // The board's account may now replace all of it.
  ASSERT_EQ(::chown(board.tally_path.c_str(), testing::kNobodyUid, testing::kNobodyGid), 0);
  RunResult nightly = RunProgram({board.program, board.config_path}, {.as_nobody = true});
  EXPECT_EQ(nightly.exit_code, 0) << nightly.output << nightly.errors;
}

}  // namespace
}  // namespace vexal::faults
