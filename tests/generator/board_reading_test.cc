#include "generator/board_reading.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "common/unique_fd.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::CurrentUser;
using testing::UserWithCalls;

TEST(BoardReading, EveryCollectorCountsTheSameRecords) {
  // Two slots name the same user (counted once), one names the built-in DREGS
  // name, which DREGS passes over before its exclusion test; the two empty
  // slots exclude the empty name. Deleted accounts of the current layout
  // count nowhere, whatever their name. FIVES ranks the records not
  // excluded.
  Confrec config;
  config.userstoshow = 10;
  testing::SetPointWeights(config, {.call = 1.0f});
  SetFieldText(config.excluded[0], "sysop");
  SetFieldText(config.excluded[1], "SYSOP");
  SetFieldText(config.excluded[2], "Ilse Marrow");
  const std::vector<CurrentUser> board = {
      {UserWithCalls("SysOp", 1)},       {UserWithCalls("Ann", 2)},
      {UserWithCalls("ILSE MARROW", 4)}, {UserWithCalls("sysop ", 8)},
      {UserWithCalls("Sysop", 16), 2},   {UserWithCalls("Bob", 32), 3},
      {UserWithCalls("", 64)},           {UserWithCalls("Cid", 128), 4},
  };
  std::vector<testing::User> older;
  for (const CurrentUser& account : board) older.push_back(account.user);
  struct Case {
    const char* what;
    std::string user_file;
    UserrecLayout layout;
    std::uint32_t total, rejected;
    float calls;                          // the counted users' calls
    std::vector<std::string> most_calls;  // FIVES' table of calls: name and calls
  } cases[] = {
      {"older layout: every record counts",
       testing::UserFile(older),
       UserrecLayout::kOlder,
       8,
       4,
       2 + 8 + 32 + 128,
       {"Cid 128", "Bob 32", "sysop  8", "Ann 2"}},
      {"current layout: deleted accounts count nowhere",
       testing::CurrentUserFile(board),
       UserrecLayout::kCurrent,
       6,
       3,
       2 + 8 + 128,
       {"Cid 128", "sysop  8", "Ann 2"}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("users.dat"), c.user_file);
    UniqueFd fd(::open(dir.File("users.dat").c_str(), O_RDONLY));
    UserScan scan(fd.get(), c.layout);
    FileError error;
    std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir.path(), error);
    ASSERT_TRUE(folder);
    std::optional<PeriodRun> periods = PeriodRun::Start(
        std::move(*folder),
        {.bulletins = {}, .config = config, .layout = c.layout, .start = {1, 3, 2027, 4, 30}},
        error);
    ASSERT_TRUE(periods);
    const BoardReading reading = ReadBoard(scan, config, {.fives = true, .periods = &*periods});
    EXPECT_EQ(reading.apex.counts().total, c.total) << c.what;
    EXPECT_EQ(reading.dregs.counts().total, c.total) << c.what;
    EXPECT_EQ(reading.tally.records, static_cast<float>(c.total)) << c.what;
    EXPECT_EQ(reading.apex.counts().rejected, c.rejected) << c.what;
    EXPECT_EQ(reading.tally.rejected, c.rejected) << c.what;
    // The built-in name is not rejected in DREGS.
    EXPECT_EQ(reading.dregs.counts().rejected, c.rejected - 1) << c.what;
    EXPECT_EQ(reading.tally.calls, c.calls) << c.what;
    ASSERT_TRUE(reading.fives) << c.what;
    std::vector<std::string> most_calls;
    for (const FivesRow& row : reading.fives->table(FivesFigure::kCalls).rows()) {
      most_calls.push_back(std::string(row.name()) + " " + std::to_string(row.figure));
    }
    EXPECT_EQ(most_calls, c.most_calls) << c.what;
    // The day's snapshot holds every record counted, the excluded ones too.
    ASSERT_TRUE(periods->day_snapshot()) << c.what;
    EXPECT_EQ(periods->day_snapshot()->size(), c.total) << c.what;
  }
}

}  // namespace
}  // namespace vexal
