// The temporary files that killed runs leave: the next run removes every one
// that nobody holds locked, in each folder it writes into (the bulletins',
// the web folder and the snapshot folder), of both namings that runs have
// used (".NAME.vexal-PID" anywhere, "NAME.PID.tmp" where pages and snapshots
// were written so), and nothing else; vexal --check removes none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "tests/faults/fault_env.h"

namespace vexal::faults {
namespace {

/// A file planted in a folder of the board before a run.
struct Planted {
  const char* folder;  // "" for the board's folder, "web" or "snaps"
  const char* name;
  bool removed;  // by the next run
  const char* why;
};

const Planted kPlanted[] = {
    {"", ".apex.ans.vexal-4242", true, "a bulletin's, of this name"},
    {"", ".old-name.ans.vexal-17", true, "a bulletin's of a name no longer configured"},
    {"web", ".apex.html.vexal-31", true, "a page's"},
    {"web", "dregs.html.21384.tmp", true, "a page's of the older naming"},
    {"web", "week.html.1.tmp", true, "a page's of the older naming, its writer's id in use"},
    {"web", "index.html.77.tmp", true, "the index page's of the older naming"},
    {"snaps", ".2026-12-20.snapshot.vexal-5", true, "a snapshot's"},
    {"snaps", "2026-12-20.snapshot.1.tmp", true,
     "a snapshot's of the older naming, its writer's id in use"},
    {"", "apex.ans.123.tmp", false, "the older naming where it never wrote"},
    {"", "notes.tmp", false, "a board's own file"},
    {"", ".apex.ans.vexal-x", false, "no process id"},
    {"", ".vexal-12", false, "no name"},
    {"web", "notes.html.5.tmp", false, "no page's name"},
    {"web", "apex.html.tmp", false, "no process id"},
    {"snaps", "notes.1.tmp", false, "no snapshot's name"},
    {"snaps", "2026-02-30.snapshot.1.tmp", false, "no date"},
};

std::string PathOf(const TempDir& dir, const Planted& p) {
  return *p.folder == '\0' ? dir.File(p.name) : dir.File(std::string(p.folder) + "/" + p.name);
}

/// A board with WEEK, MONTH, a snapshot folder and a web folder, run once.
struct PlantedBoard {
  explicit PlantedBoard(const TempDir& d) : dir(d), board(d) {
    board.periods = testing::PeriodPaths{.week = dir.File("week.ans"),
                                         .month = dir.File("month.ans"),
                                         .snapshots = dir.File("snaps")};
    board.web_folder = dir.File("web");
    board.WriteUsers(std::vector<User>{{.username = "Ann", .calls = 5}});
    board.WriteConfig();
    RunResult first = RunProgram({board.program, board.config_path});
    EXPECT_EQ(first.exit_code, 0) << first.output << first.errors;
    for (const Planted& p : kPlanted) WriteFile(PathOf(dir, p), p.why);
  }
  const TempDir& dir;
  Board board;
};

TEST(StaleTemporaries, TheNextRunRemovesThoseNobodyHoldsAndNothingElse) {
  TempDir dir;
  PlantedBoard b(dir);
  // One being written by a run that goes on: locked, so it stays.
  const std::string in_use = dir.File(".tally.ans.vexal-99");
  WriteFile(in_use, "being written");
  UniqueFd holder(::open(in_use.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
  // A link of that name is no temporary file of a run.
  ASSERT_EQ(::symlink("apex.ans", dir.File(".link.ans.vexal-3").c_str()), 0);

  RunResult check = RunProgram({b.board.program, "--check", b.board.config_path});
  EXPECT_EQ(check.exit_code, 0) << check.errors;
  for (const Planted& p : kPlanted) {
    EXPECT_TRUE(testing::FileExists(PathOf(dir, p))) << "--check removed " << p.name;
  }

  RunResult run = RunProgram({b.board.program, b.board.config_path});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
  for (const Planted& p : kPlanted) {
    EXPECT_EQ(testing::FileExists(PathOf(dir, p)), !p.removed)
        << (p.removed ? "kept " : "removed ") << p.folder << "/" << p.name << ", " << p.why;
  }
  EXPECT_TRUE(testing::FileExists(in_use)) << "the temporary file of a run that goes on";
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".link.ans.vexal-3")));
}

}  // namespace
}  // namespace vexal::faults
