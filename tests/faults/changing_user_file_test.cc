// A user file that the board changes while vexal runs. vexal is stopped under
// ptrace just before a chosen read of the user file, the test changes the file
// (grows it, cuts it, rewrites users) and lets the run go on. A run reads the
// file once, and all three bulletins must show that one reading: the records
// it read, each as it was when read, so that no user is listed twice, the rows
// are strictly ordered and the three "Total users" agree; a partial record at
// the end is never used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "generator/board/user_scan.h"
#include "tests/faults/fault_env.h"
#include "tests/faults/traced_run.h"

namespace vexal::faults {
namespace {

constexpr int kRecords = 1500;  // six blocks of the user scan
constexpr int kRows = 99;
constexpr std::uint64_t kBlock = UserScan::kBlockRecords * kOlderUserRecordSize;  // a block read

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

/// The one name that the boards of these tests exclude.
constexpr char kExcluded[] = "U0003";

/// The rows a list shows for a board read as `seen` (all points distinct).
std::vector<std::pair<std::string, long>> Expected(std::vector<User> seen, bool top) {
  std::erase_if(seen, [](const User& u) { return u.username == kExcluded; });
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
    SetFieldText(board_.config.excluded[0], kExcluded);
    board_.WriteConfig();
    board_.WriteUsers(original_);
  }

  /// Overwrites record `index` of the user file.
  void Rewrite(int index, const User& user) {
    UniqueFd fd(::open(board_.user_path.c_str(), O_WRONLY | O_CLOEXEC));
    std::string record = EncodeUser(user);
    ASSERT_EQ(::pwrite(fd.get(), record.data(), record.size(), index * off_t{kOlderUserRecordSize}),
              static_cast<ssize_t>(record.size()));
  }

  /// Checks that the bulletin at `path` shows the totals of the board read as
  /// `seen`, which holds the excluded user once.
  static void ExpectTotals(const std::string& path, const std::vector<User>& seen) {
    EXPECT_NE(
        ReadFile(path).value_or("").find("Total users: \x1b[1;32m" + std::to_string(seen.size()) +
                                         "    \x1b[1;36mUsers rejected: \x1b[1;32m1    "),
        std::string::npos)
        << path;
  }

  /// Checks a list bulletin: its totals, that it is consistent in itself, and
  /// that it shows exactly the board read as `seen`.
  void ExpectList(const std::string& path, bool top, const std::vector<User>& seen) {
    SCOPED_TRACE(path);
    ExpectTotals(path, seen);
    std::vector<ListedRow> rows = ParseListRows(ReadFile(path).value_or(""), board_.config);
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

  /// Checks all three bulletins against the board read as `seen`.
  void ExpectOneReading(const std::vector<User>& seen) {
    ExpectList(board_.apex_path, true, seen);
    ExpectList(board_.dregs_path, false, seen);
    ExpectTotals(board_.tally_path, seen);
  }

  TempDir dir_;
  Board board_;
  std::vector<User> original_;
};

TEST_F(ChangingUserFile, FileCutAndGrownDuringTheReadingGivesOnePicture) {
  TracedRun run({board_.program, board_.config_path});
  // Just before the fifth block is read, the board cuts the file to 600
  // records, inside what the reading has read, and appends 500 new users that
  // rank at both ends of the lists, and the name and figures of a record that
  // would top them all, but not its whole record. The reading goes on where
  // it stands: it has the first 1024 records as they were, then finds the
  // new users from that position on.
  STOP_BEFORE_READ(run, board_.user_path, 4 * kBlock, 1);
  constexpr int kLeft = 600, kNew = 500, kRead = 4 * UserScan::kBlockRecords;
  ASSERT_EQ(::truncate(board_.user_path.c_str(), kLeft * off_t{kOlderUserRecordSize}), 0);
  std::vector<User> now(original_.begin(), original_.begin() + kLeft);
  std::string bytes;
  for (int k = 0; k < kNew; ++k) {
    now.push_back(WithPoints(kLeft + k, k % 2 ? 7995 + k : -7005 - k));
    bytes += EncodeUser(now.back());
  }
  AppendFile(board_.user_path, bytes + EncodeUser(WithPoints(9999, 900000)).substr(0, 211));
  ASSERT_EQ(run.Finish(), 0);

  std::vector<User> seen(original_.begin(), original_.begin() + kRead);
  seen.insert(seen.end(), now.begin() + kRead, now.end());
  ExpectOneReading(seen);
}

TEST_F(ChangingUserFile, RunReadsTheFileFromItsStartOnce) {
  // Every bulletin is written after the reading, the TALLY last (to its
  // temporary file beside it, made when the run holds the bulletins): up to
  // its first write, the run has read from the file's start once.
  TracedRun run({board_.program, board_.config_path});
  if (!run.refusal().empty()) GTEST_SKIP() << run.refusal();
  ASSERT_TRUE(run.StopBeforeRead(board_.user_path, 0, 1));
  const std::string tally_temp = board_.tally_path.substr(0, board_.tally_path.rfind('/') + 1) +
                                 ".tally.ans.vexal-" + std::to_string(run.pid());
  const int reads = 1 + run.ReadsBeforeWrite(board_.user_path, 0, tally_temp);
  if (!run.refusal().empty()) GTEST_SKIP() << run.refusal();
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(run.Finish(), 0);
  ExpectOneReading(original_);
}

TEST_F(ChangingUserFile, UserRewrittenAfterTheReadingPassedHimShowsAsRead) {
  // The APEX leader sits in the first block; he is read, then rewritten to rank
  // in mid-list. A user not yet read is rewritten to rank second. The old
  // leader must show once, as read, in every bulletin.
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

  std::vector<User> seen = rewritten;
  seen[kEarly] = original_[kEarly];
  ExpectOneReading(seen);
}

}  // namespace
}  // namespace vexal::faults
