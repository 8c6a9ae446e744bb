// A user file that BBBS changes while vexal passes over it: records appended
// during the APEX list (in pieces, so that a pass can meet a partial record at
// the end), and the file cut short during the DREGS list. Every pass must see
// the file as it then is and never use a partial record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/faults/fault_env.h"
#include "tests/support/process.h"

namespace vexal::faults {
namespace {

constexpr int kRecords = 60000;  // big enough that a pass outlasts the test's reaction
constexpr int kLow = 90;         // the last records of the file, the lowest points
constexpr int kNew = 10;         // appended during the APEX list
constexpr std::uint32_t kTop = 2000000;

/// A user whose points (KB up minus KB down, every other figure 0) are `points`.
User WithPoints(std::string name, long points) {
  User u{.username = std::move(name)};
  if (points >= 0) {
    u.kbup = static_cast<std::uint32_t>(points);
  } else {
    u.kbdown = static_cast<std::uint32_t>(-points);
  }
  return u;
}

std::string Name(const char* prefix, int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%05d", prefix, i);
  return buffer;
}

/// The file at the start: Top users with points falling by 1000 from kTop,
/// Mid users with small points, and kLow Low users with large negative points.
std::vector<User> OriginalUsers() {
  std::vector<User> users;
  for (int i = 0; i < kRecords; ++i) {
    if (i < 200) {
      users.push_back(WithPoints(Name("Top", i), kTop - 1000L * i));
    } else if (i < kRecords - kLow) {
      users.push_back(WithPoints(Name("Mid", i), i % 1000));
    } else {
      users.push_back(
          WithPoints(Name("Low", i), -static_cast<long>(kTop) - 1000L * (i - kRecords + kLow)));
    }
  }
  return users;
}

/// New users rank between Top 80+k and Top 81+k.
User NewUser(int k) { return WithPoints(Name("New", k), kTop - 1000L * (80 + k) - 500); }

/// Appends records in two writes each, with a pause between, so that passes
/// meet the file ending inside a record; then leaves the first 211 bytes of a
/// record that would rank between Top 40 and Top 41 at the end for good.
void AppendInPieces(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  auto put = [&](std::string_view bytes) {
    ASSERT_EQ(::write(fd.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  for (int k = 0; k < kNew; ++k) {
    std::string rec = EncodeUser(NewUser(k));
    put(std::string_view(rec).substr(0, 120));
    ::usleep(1000);
    put(std::string_view(rec).substr(120));
  }
  // Name and every figure, but not the whole record.
  std::string fragment = EncodeUser(WithPoints("Fragment", kTop - 1000L * 40 - 500));
  put(std::string_view(fragment).substr(0, 211));
}

std::string TotalsOf(long total) {
  return "Total users: \x1b[1;32m" + std::to_string(total) + "    ";
}

/// The number of "User added to bulletin" lines after `after` in the log.
int RowsLogged(const std::string& log_path, std::string_view after) {
  std::string log = ReadFile(log_path).value_or("");
  std::size_t at = log.find(after);
  int rows = 0;
  while (at != std::string::npos &&
         (at = log.find("User added to bulletin", at + 1)) != std::string::npos) {
    ++rows;
  }
  return rows;
}

TEST(ChangingUserFile, EveryPassSeesTheFileAsItThenIs) {
  TempDir dir;
  Board board(dir);
  board.config.userstoshow = 99;
  board.WriteConfig();
  const std::vector<User> original = OriginalUsers();
  board.WriteUsers(original);

  Child run({board.program, board.config_path});
  constexpr char kApex[] = "* APEX bulletin is now being written";
  constexpr char kDregs[] = "* DREGS bulleting is now being written";
  ASSERT_TRUE(WaitForFileText(board.log_path, kApex, "usercounter=3\r\n", run)) << run.output();
  AppendInPieces(board.user_path);
  if (RowsLogged(board.log_path, kApex) >= 80 || !run.Running()) {
    GTEST_SKIP() << "the APEX list was nearly done before the records were appended";
  }
  ASSERT_TRUE(WaitForFileText(board.log_path, kDregs, "usercounter=3\r\n", run)) << run.output();
  ASSERT_EQ(::truncate(board.user_path.c_str(), (kRecords - kLow) * long{kUserrecSize}), 0);
  if (RowsLogged(board.log_path, kDregs) >= kLow - 1 || !run.Running()) {
    GTEST_SKIP() << "the DREGS list was nearly done before the file was cut";
  }
  ASSERT_EQ(run.Wait(), 0) << run.output();

  // APEX: its first pass saw the original file; later passes the new users,
  // each in its place; never the partial record.
  std::string apex = ReadFile(board.apex_path).value_or("");
  EXPECT_NE(apex.find(TotalsOf(kRecords)), std::string::npos);
  std::vector<User> grown(original.begin(), original.begin() + 200);
  for (int k = 0; k < kNew; ++k) grown.push_back(NewUser(k));
  std::sort(grown.begin(), grown.end(),
            [](const User& a, const User& b) { return a.kbup > b.kbup; });
  std::vector<Row> rows = ParseRows(apex, board.config);
  ASSERT_EQ(rows.size(), 99u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, grown[i].username) << "APEX row " << rows[i].rank;
  }

  // DREGS: its first pass saw the grown file; the Low users it lists are those
  // chosen before the cut, then the lowest of what is left.
  std::string dregs = ReadFile(board.dregs_path).value_or("");
  EXPECT_NE(dregs.find(TotalsOf(kRecords + kNew)), std::string::npos);
  rows = ParseRows(dregs, board.config);
  ASSERT_EQ(rows.size(), 99u);
  std::size_t low_rows = 0;
  while (low_rows < rows.size() && rows[low_rows].name.starts_with("Low")) ++low_rows;
  EXPECT_GE(low_rows, 3u);
  EXPECT_LT(low_rows, static_cast<std::size_t>(kLow)) << "the cut was never seen";
  for (std::size_t i = low_rows; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].name.starts_with("Mid")) << "DREGS row " << rows[i].rank;
    EXPECT_EQ(rows[i].points, static_cast<long>(i - low_rows)) << "DREGS row " << rows[i].rank;
  }

  // TALLY: one pass over the file as cut.
  std::string tally = ReadFile(board.tally_path).value_or("");
  EXPECT_NE(tally.find("Total users: \x1b[1;32m" + std::to_string(kRecords - kLow)),
            std::string::npos);
}

}  // namespace
}  // namespace vexal::faults
