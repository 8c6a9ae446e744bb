// A user file that the board changes while vexal runs. vexal is stopped under
// ptrace just before a chosen read of the user file, the test changes the file
// (grows it, cuts it, rewrites users) and lets the run go on. Each bulletin
// must show one consistent reading of the board: the records its own pass
// read, each as it was when read, so that no user is listed twice and the rows
// are strictly ordered; a partial record at the end is never used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "generator/user_scan.h"
#include "tests/faults/fault_env.h"
#include "tests/faults/traced_run.h"

namespace vexal::faults {
namespace {

constexpr int kRecords = 1500;  // six blocks of the user scan
constexpr int kRows = 99;
constexpr std::uint64_t kBlock = UserScan::kBlockRecords * kUserrecSize;  // bytes of a block read

/// Stops `run` just before a read of the user file (TracedRun::StopBeforeRead);
/// skips the test where the run cannot be traced, fails it when the run ends
/// before that read.
#define STOP_BEFORE_READ(run, ...)                                             \
  do {                                                                         \
    const bool stopped = (run).StopBeforeRead(__VA_ARGS__);                    \
    if (!(run).refusal().empty()) GTEST_SKIP() << (run).refusal();             \
    ASSERT_TRUE(stopped) << "the run ended before the read it was to stop at"; \
  } while (false)

/// A user whose points (KB up minus KB down, every other figure 0) are `points`.
User WithPoints(int index, long points) {
  char name[16];
  std::snprintf(name, sizeof name, "U%04d", index);
  User u{.username = name};
  if (points >= 0) {
    u.kbup = static_cast<std::uint32_t>(points);
  } else {
    u.kbdown = static_cast<std::uint32_t>(-points);
  }
  return u;
}

long PointsOf(const User& u) { return long{u.kbup} - long{u.kbdown}; }

/// Distinct points, the multiples of 10 from -7000 to 7990, the best and the
/// worst spread over the file.
std::vector<User> OriginalUsers() {
  std::vector<User> users;
  for (int i = 0; i < kRecords; ++i)
    users.push_back(WithPoints(i, (i * 7919L) % kRecords * 10 - 7000));
  return users;
}

/// The rows a list shows for a board read as `seen` (all points distinct).
std::vector<std::pair<std::string, long>> Expected(std::vector<User> seen, bool top) {
  std::sort(seen.begin(), seen.end(), [top](const User& a, const User& b) {
    return top ? PointsOf(a) > PointsOf(b) : PointsOf(a) < PointsOf(b);
  });
  std::vector<std::pair<std::string, long>> rows;
  for (std::size_t i = 0; i < seen.size() && i < kRows; ++i) {
    rows.emplace_back(seen[i].username, PointsOf(seen[i]));
  }
  return rows;
}

class ChangingUserFile : public ::testing::Test {
 protected:
  ChangingUserFile() : board_(dir_), original_(OriginalUsers()) {
    board_.config.userstoshow = kRows;
    board_.WriteConfig();
    board_.WriteUsers(original_);
  }

  /// Overwrites record `index` of the user file.
  void Rewrite(int index, const User& user) {
    UniqueFd fd(::open(board_.user_path.c_str(), O_WRONLY | O_CLOEXEC));
    std::string record = EncodeUser(user);
    ASSERT_EQ(::pwrite(fd.get(), record.data(), record.size(), index * off_t{kUserrecSize}),
              static_cast<ssize_t>(record.size()));
  }

  /// Checks a list bulletin: its totals, that it is consistent in itself, and
  /// that it shows exactly the board read as `seen`.
  void ExpectList(const std::string& path, bool top, const std::vector<User>& seen) {
    SCOPED_TRACE(path);
    std::string bulletin = ReadFile(path).value_or("");
    EXPECT_NE(bulletin.find("Total users: \x1b[1;32m" + std::to_string(seen.size()) + "    "),
              std::string::npos);
    std::vector<Row> rows = ParseRows(bulletin, board_.config);
    std::set<std::string> names;
    std::vector<std::pair<std::string, long>> shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name << " listed twice";
      if (i > 0) {
        EXPECT_TRUE(top ? rows[i].points < rows[i - 1].points : rows[i].points > rows[i - 1].points)
            << "row " << rows[i].rank << " out of order";
      }
      shown.emplace_back(rows[i].name, rows[i].points);
    }
    EXPECT_EQ(shown, Expected(seen, top));
  }

  void ExpectTallyTotal(std::size_t total) {
    EXPECT_NE(ReadFile(board_.tally_path)
                  .value_or("")
                  .find("Total users: \x1b[1;32m" + std::to_string(total) + "    "),
              std::string::npos);
  }

  TempDir dir_;
  Board board_;
  std::vector<User> original_;
};

TEST_F(ChangingUserFile, RecordsAppendedDuringARunAreInTheNextReadingOnly) {
  // Users that rank between the present ones at both ends of the board; each
  // batch has points of its own (`between`, from 1 to 9).
  std::vector<User> grown = original_;
  auto append = [&](int count, long between) {
    std::string bytes;
    for (int k = 0; k < count; ++k) {
      long mid = 50L * (k / 2) + between;
      grown.push_back(WithPoints(static_cast<int>(grown.size()), k % 2 ? 7990 - mid : mid - 7000));
      bytes += EncodeUser(grown.back());
    }
    AppendFile(board_.user_path, bytes);
  };

  TracedRun run({board_.program, board_.config_path});
  // In the middle of the APEX pass: it reads on to the end it then finds.
  STOP_BEFORE_READ(run, board_.user_path, 2 * kBlock, 1);
  append(10, 5);
  const std::vector<User> apex_read = grown;
  // After the APEX list, before the DREGS pass: for DREGS and TALLY only. The
  // name and figures of a record that would top every list, but not its whole
  // record, stay at the end.
  STOP_BEFORE_READ(run, board_.user_path, 0, 1);
  append(10, 3);
  AppendFile(board_.user_path, EncodeUser(WithPoints(9999, 900000)).substr(0, 211));
  ASSERT_EQ(run.Finish(), 0);

  ExpectList(board_.apex_path, true, apex_read);
  ExpectList(board_.dregs_path, false, grown);
  ExpectTallyTotal(grown.size());
}

TEST_F(ChangingUserFile, FileCutDuringTheDregsPassEndsItsReading) {
  TracedRun run({board_.program, board_.config_path});
  STOP_BEFORE_READ(run, board_.user_path, 2 * kBlock, 2);
  constexpr int kLeft = 1000;  // inside the fourth block, and a partial record
  ASSERT_EQ(::truncate(board_.user_path.c_str(), kLeft * off_t{kUserrecSize} + 100), 0);
  ASSERT_EQ(run.Finish(), 0);

  const std::vector<User> cut(original_.begin(), original_.begin() + kLeft);
  ExpectList(board_.apex_path, true, original_);
  ExpectList(board_.dregs_path, false, cut);
  ExpectTallyTotal(cut.size());
}

TEST_F(ChangingUserFile, UserRewrittenAfterThePassReadHimShowsOnceAsRead) {
  // The APEX leader sits in the first block; he is read, then rewritten to rank
  // in mid-list. A user not yet read is rewritten to rank second. The old leader must
  // show once, as read; the later lists see the rewritten file.
  constexpr int kEarly = 5, kLate = 1400;
  original_[kEarly] = WithPoints(kEarly, 50000);
  board_.WriteUsers(original_);
  std::vector<User> rewritten = original_;
  rewritten[kEarly] = WithPoints(kEarly, 7990 - 10 * 50 + 5);
  rewritten[kLate] = WithPoints(kLate, 40000);

  TracedRun run({board_.program, board_.config_path});
  STOP_BEFORE_READ(run, board_.user_path, 2 * kBlock, 1);
  Rewrite(kEarly, rewritten[kEarly]);
  Rewrite(kLate, rewritten[kLate]);
  ASSERT_EQ(run.Finish(), 0);

  std::vector<User> apex_read = rewritten;
  apex_read[kEarly] = original_[kEarly];
  ExpectList(board_.apex_path, true, apex_read);
  ExpectList(board_.dregs_path, false, rewritten);
  ExpectTallyTotal(rewritten.size());
}

}  // namespace
}  // namespace vexal::faults
