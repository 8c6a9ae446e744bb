// The snapshot of a run with period bulletins that cannot be written: a full
// disk and a folder without write permission. The run ends with 99 after its
// bulletins, and leaves neither a snapshot nor a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "generator/clock.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_dates.h"
#include "tests/faults/fault_env.h"
#include "tests/faults/memory_limit.h"
#include "tests/faults/tmpfs_mount.h"

namespace vexal::faults {
namespace {

/// The name of the snapshot file that `console` ("Can't write file %s!\n")
/// names within `folder`, or "" when it names no snapshot there.
std::string SnapshotNamed(const std::string& console, const std::string& folder) {
  const std::string start = "Can't write file " + folder + "/";
  if (!console.starts_with(start) || !console.ends_with("!\n")) return "";
  const std::string name = console.substr(start.size(), console.size() - start.size() - 2);
  return DateOfSnapshotFileName(name) ? name : "";
}

/// Runs the board with both period bulletins and `folder` for the snapshots,
/// as nobody when the tests run as root, and checks that the run failed on
/// the snapshot alone and left `left` in the folder.
void ExpectSnapshotWriteFailure(const TempDir& dir, Board& board, const std::string& folder,
                                const std::vector<std::string>& left) {
  const User users[] = {{.username = "Ann", .calls = 5}};
  board.WriteUsers(users);
  WriteFile(board.config_path,
            testing::EncodeConfigWithPeriods(
                board.config, {dir.File("week.ans"), dir.File("month.ans"), folder}));
  GiveToNobody(dir);  // ownership only: the modes set by the test stay

  RunResult r = RunProgram({board.program, board.config_path}, {.as_nobody = true});
  EXPECT_EQ(r.exit_code, 99);
  const std::string name = SnapshotNamed(r.output, folder);
  EXPECT_NE(name, "") << r.output;
  const std::string log = ReadFile(board.log_path).value_or("");
  EXPECT_EQ(LastLine(log), "* ERROR: Can't write file " + folder + "/" + name + "!");
  EXPECT_NE(log.find("* MONTH bulletin has been created"), std::string::npos) << log;
  EXPECT_EQ(testing::FileNamesIn(folder), left);
  EXPECT_NE(ReadFile(dir.File("month.ans")).value_or("").find("Points given:"), std::string::npos);
}

TEST(SnapshotFaults, AFullDiskLeavesNoSnapshotAndNoTemporaryFile) {
  if (!RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir dir;
  const std::string folder = dir.File("snapshots");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  TmpfsMount mount(folder, 64 * 1024);
  if (!mount.ok()) GTEST_SKIP() << mount.error();
  ASSERT_TRUE(FillFilesystem(folder + "/filler"));
  Board board(dir);
  ExpectSnapshotWriteFailure(dir, board, folder, {"filler"});
}

/// A board with both period bulletins, "old" in each of its bulletins, and a
/// snapshot folder holding yesterday's snapshot (by the system's clock) of Ann
/// with 1 call; today she has 5.
struct PeriodBoard {
  explicit PeriodBoard(const TempDir& d)
      : dir(d),
        board(d),
        folder(d.File("snapshots")),
        yesterday(folder + "/" + SnapshotFileName(DaysBefore(DateOf(ReadSystemClock()), 1))) {
    const User users[] = {{.username = "Ann", .calls = 5}};
    board.WriteUsers(users);
    WriteFile(board.config_path,
              testing::EncodeConfigWithPeriods(
                  board.config, {dir.File("week.ans"), dir.File("month.ans"), folder}));
    for (const std::string& path : Bulletins()) WriteFile(path, "old");
    ::mkdir(folder.c_str(), 0755);
    Snapshot snapshot;
    snapshot.Add("Ann", {.calls = 1});
    WriteFile(yesterday, std::string(snapshot.file_bytes()));
  }
  std::vector<std::string> Bulletins() const {
    return {board.apex_path, board.dregs_path, board.tally_path, dir.File("week.ans"),
            dir.File("month.ans")};
  }

  const TempDir& dir;
  Board board;
  std::string folder;
  std::string yesterday;
};

TEST(SnapshotFaults, AFolderThatCannotBeListedFailsTheRunBeforeAnyBulletin) {
  TempDir dir;
  PeriodBoard b(dir);
  GiveToNobody(dir);
  ::chmod(b.folder.c_str(), 0444);  // its names can be read, but not looked up
  RunResult r = RunProgram({b.board.program, b.board.config_path}, {.as_nobody = true});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, "Can't open folder " + b.folder + "!\n");
  EXPECT_EQ(r.errors, "vexal: " + b.folder + ": Permission denied\n");
  EXPECT_EQ(LastLine(ReadFile(b.board.log_path).value_or("")),
            "* ERROR: Can't open snapshot folder " + b.folder + "!");
  for (const std::string& path : b.Bulletins()) EXPECT_EQ(ReadFile(path), "old") << path;
}

TEST(SnapshotFaults, ASnapshotTheSystemRefusesIsNamedWithItsReason) {
  TempDir dir;
  PeriodBoard b(dir);
  GiveToNobody(dir);
  ::chmod(b.yesterday.c_str(), 0);
  RunResult r = RunProgram({b.board.program, b.board.config_path}, {.as_nobody = true});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string warning =
      "WARNING: snapshot " + b.yesterday + " can't be read (Permission denied); ignored\n";
  EXPECT_EQ(r.errors, warning + warning) << "once for each list";
  std::string log = ReadFile(b.board.log_path).value_or("");
  std::erase(log, '\r');
  EXPECT_NE(log.find("* " + warning + "* MONTH bulletin is now being written\n"), std::string::npos)
      << log;
}

TEST(SnapshotFaults, AHugeSparseSnapshotIsDamagedAndNeverInMemory) {
  if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  TempDir dir;
  PeriodBoard b(dir);
  // 64 GiB named as yesterday's snapshot, its count that of one entry; the run
  // gets 512 MiB of address space.
  ASSERT_EQ(::truncate(b.yesterday.c_str(), off_t{64} << 30), 0);
  RunResult r = RunProgram({"/bin/sh", "-c", "ulimit -v 524288 && exec \"$0\" \"$1\"",
                            b.board.program, b.board.config_path});
  EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
  const std::string warning = "WARNING: damaged snapshot " + b.yesterday + " ignored\n";
  EXPECT_EQ(r.errors, warning + warning);
  EXPECT_NE(ReadFile(dir.File("week.ans")).value_or("").find("Points given:"), std::string::npos)
      << "written from the run's own reading";
}

TEST(SnapshotFaults, AFolderWithoutWritePermissionLeavesNoSnapshot) {
  TempDir dir;
  const std::string folder = dir.File("snapshots");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  WriteFile(folder + "/notes.txt", "mine");
  ::chmod(folder.c_str(), 0555);
  Board board(dir);
  ExpectSnapshotWriteFailure(dir, board, folder, {"notes.txt"});
}

}  // namespace
}  // namespace vexal::faults
