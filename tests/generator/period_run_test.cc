// Runs with the WEEK and MONTH bulletins, day by day under a set clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/unique_fd.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_dates.h"
#include "generator/run.h"
#include "tests/support/bulletin_lines.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"
#include "tests/support/list_rows.h"
#include "tests/support/process.h"
#include "tests/support/records.h"

namespace vexal {
namespace {

using testing::User;

/// Day 0 of every history: 1.3.2027. Day k is k days later (or before).
CalendarDate Day(int k) {
  // DaysBefore counts backwards, hence the minus sign: Day(5) asks for the date -5 days before
  // 1.3.2027, which is 6.3.2027, and Day(-1) is 28.2.2027.
  return DaysBefore(CalendarDate{std::chrono::year{2027}, std::chrono::March, std::chrono::day{1}},
                    -k);
}

/// The file name of day k's snapshot, "YYYY-MM-DD.snapshot".
std::string SnapshotName(int k) {
  // Year, month and day are padded with zeros, so that the order of the names is the order of the
  // dates. Day(-3) gives "2027-02-26.snapshot", 19 characters, which fits the buffer with its NUL.
  const CalendarDate d = Day(k);
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02u-%02u.snapshot", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return name;
}

/// "D.M.YYYY" of day k, as the bulletins print a date.
std::string Printed(int k) {
  // Unlike the file name, the printed date has no leading zeros: day 0 is "1.3.2027".
  const CalendarDate d = Day(k);
  return std::to_string(static_cast<unsigned>(d.day())) + "." +
         std::to_string(static_cast<unsigned>(d.month())) + "." +
         std::to_string(static_cast<int>(d.year()));
}

using testing::RowsOf;
using testing::TotalsOf;
using testing::Unix;

/// A board with both period bulletins and its snapshot folder (made by the
/// first run) in a directory of its own, run in-process one day at a time at
/// 04.30. `userstoshow` is 10 and every call is one point. With SetFives its
/// configuration has the FIVES block too.
class History {
 public:
  // The record size goes into the configuration and must match the user file written later: 239
  // goes with SetUsers, 273 with SetCurrentUsers.
  explicit History(std::uint16_t record_size = 239)
      : config_(testing::PlainConfig(dir_.path(), 10)),
        paths_{dir_.File("week.ans"), dir_.File("month.ans"), dir_.File("snapshots")} {
    SetFieldText(config_.excluded[0], "Sysop");
    // An exclusion slot left empty would match an empty user name, so the other slots are filled
    // with a name that no test uses.
    for (std::size_t i = 1; i < kExcludedSlots; ++i) SetFieldText(config_.excluded[i], "-");
    WriteConfig(record_size);
  }

  const testing::TempDir& dir() const { return dir_; }
  // A change made through this reference, or through paths(), stays in memory until WriteConfig is
  // called, because a run reads the configuration from its file.
  Confrec& config() { return config_; }
  testing::PeriodPaths& paths() { return paths_; }
  std::string SnapshotPath(int k) const { return paths_.snapshots + "/" + SnapshotName(k); }

  // The record size is not remembered between calls. A bare call, and the one in SetFives, writes
  // 239, so a board of 273-byte records has to pass its size again.
  void WriteConfig(std::uint16_t record_size = 239) {
    testing::WriteFile(
        dir_.File("cfg"),
        fives_ ? testing::EncodeConfigWithFives(config_, paths_, "", *fives_, record_size)
               : testing::EncodeConfigWithPeriods(config_, paths_, record_size));
  }
  /// Gives the configuration the FIVES block with `paths`, each a file name in
  /// the board's directory (or empty).
  void SetFives(const testing::FivesPaths& paths) {
    // An empty name has to stay empty, since an empty path means that the bulletin is not wanted;
    // joined to the directory it would become a path that is set.
    auto in_dir = [&](const std::string& name) { return name.empty() ? name : dir_.File(name); };
    fives_ = {in_dir(paths.fives), in_dir(paths.week_fives), in_dir(paths.month_fives)};
    WriteConfig();
  }
  // Replaces the whole user file, so each call gives the board's complete state for the next run,
  // not a change to the last one.
  void SetUsers(std::initializer_list<User> users) {
    testing::WriteFile(dir_.File("users.dat"), testing::UserFile(users));
  }
  // For a History made with 273, whose records also carry an account state.
  void SetCurrentUsers(std::initializer_list<testing::CurrentUser> accounts) {
    testing::WriteFile(dir_.File("users.dat"), testing::CurrentUserFile(accounts));
  }

  /// Runs on day k. Returns the exit code; the console, standard error and
  /// the run's log block (with "\n" line ends) are kept.
  int RunOn(int k) {
    const CalendarDate d = Day(k);
    // Each run gets a platform of its own, so the console and standard error kept afterwards are
    // those of one run, while the log file in the directory is shared by all runs of this board.
    // The date parts are cast twice because chrono's day and month convert only to unsigned, and
    // braces allow no narrowing to int.
    testing::RecordedPlatform run(dir_.File("vexal.log"),
                                  ClockReading{static_cast<int>(static_cast<unsigned>(d.day())),
                                               static_cast<int>(static_cast<unsigned>(d.month())),
                                               static_cast<int>(d.year()), 4, 30});
    const std::vector<std::string> args = {dir_.File("cfg")};
    const int code = RunGenerator(args, run.platform);
    console_ = run.console;
    errors_ = run.errors;
    const std::string log = Unix(testing::ReadFile(dir_.File("vexal.log")).value_or(""));
    // The log grows from run to run, and the last such line begins the newest block. If no block
    // was written, rfind returns npos and substr throws, which fails the test instead of comparing
    // an older text.
    block_ = log.substr(log.rfind("--------------------  "));
    return code;
  }

  /// Runs on each day of `days` in turn; every run must succeed.
  void RunDays(std::initializer_list<int> days) {
    // ASSERT_EQ needs a function returning void, which is why the exit code is checked here and
    // not in RunOn. On failure it leaves this function only; the calling test goes on with its
    // next statement.
    for (int k : days) ASSERT_EQ(RunOn(k), kExitSuccess) << "day " << k << "\n" << block_;
  }

  const std::string& console() const { return console_; }
  /// What the last run wrote on standard error.
  const std::string& errors() const { return errors_; }
  const std::string& block() const { return block_; }
  std::string Week() const { return testing::ReadFile(paths_.week).value_or("<none>"); }
  std::string Month() const { return testing::ReadFile(paths_.month).value_or("<none>"); }
  std::vector<std::string> Snapshots() const { return testing::FileNamesIn(paths_.snapshots); }

 private:
  // Declared first because config_ and paths_ are built from its path, and members are initialised
  // in the order of their declaration.
  testing::TempDir dir_;
  Confrec config_;
  testing::PeriodPaths paths_;
  // Without a value the configuration is written with no FIVES block at all, which differs from a
  // block whose three paths are empty.
  std::optional<testing::FivesPaths> fives_;
  std::string console_;
  std::string errors_;
  std::string block_;
};

// With no snapshot to compare with, the run takes its own reading as the base. Ann's 5 calls less
// the same 5 leave nothing, so no row is listed and "Since" shows the day of the run.
TEST(PeriodRun, FirstRunComparesWithItsOwnReadingAndWritesTheDaysSnapshot) {
  History h;
  h.SetUsers({testing::UserWithCalls("Ann", 5)});
  ASSERT_EQ(h.RunOn(0), kExitSuccess) << h.block();

  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{});
  EXPECT_EQ(TotalsOf(h.Week()),
            "Active users: 0    Since: 1.3.2027    Last updated: 1.3.2027, 04.30");
  EXPECT_EQ(TotalsOf(h.Month()),
            "Active users: 0    Since: 1.3.2027    Last updated: 1.3.2027, 04.30");
  EXPECT_EQ(h.Snapshots(), std::vector<std::string>{"2027-03-01.snapshot"});
  const std::string tally_done = "* TALLY bulletin has been created\n";
  const std::string block = h.block();
  // Checked before the substr below: adding the size to npos would wrap round to a small offset
  // and compare the wrong part of the log.
  ASSERT_NE(block.find(tally_done), std::string::npos) << block;
  // The snapshot line comes after both bulletins: the day's reading is stored once the lists are
  // done, so the first run cannot find it as a base.
  EXPECT_EQ(block.substr(block.find(tally_done) + tally_done.size()),
            "* WEEK bulletin is now being written\n"
            "compared with this run's reading\n"
            "confrec.userstoshow=10\n"
            "usercounter=0\n"
            "WEEK header written\n"
            "WEEK footer written\n"
            "* WEEK bulletin has been created\n"
            "* MONTH bulletin is now being written\n"
            "compared with this run's reading\n"
            "confrec.userstoshow=10\n"
            "usercounter=0\n"
            "MONTH header written\n"
            "MONTH footer written\n"
            "* MONTH bulletin has been created\n"
            "* Snapshot " +
                h.SnapshotPath(0) +
                " written\n"
                "* VEXAL is terminating: Execution SUCCESSFULL\n");
}

TEST(PeriodRun, WeekAndMonthAreTheApexBulletinButForTitleAndTotals) {
  History h;
  SetFieldText(h.config().linecolor, "\x1b[0;34m");
  SetFieldText(h.config().namecolor, "\x1b[1;33m");
  SetFieldText(h.config().endcolor, WHITE);
  // Half a point for each KB sent changes the order: Ann has 5 calls and 10 KB, so 5 + 5 = 10
  // points, and stands above Bob with 9. The lists of the period must weigh the figures as APEX
  // does.
  h.config().kbuppoints = 0.5f;
  h.WriteConfig();
  h.SetUsers({});
  h.RunDays({0});
  // Every user is new the next day, so the period's figures are the whole ones.
  h.SetUsers({{.username = "Ann", .calls = 5, .msgsleft = 2, .kbup = 10},
              {.username = "Bob", .calls = 9, .filesdown = 4, .kbdown = 3},
              {.username = "Cid", .calls = 5, .filesup = 1},
              {.username = "Sysop", .calls = 50}});
  h.RunDays({1});

  const std::string apex = testing::ReadFile(h.dir().File("apex.ans")).value();
  const std::string apex_totals =
      "    " BOLD_CYAN "Total users: " BOLD_GREEN "4    " BOLD_CYAN "Users rejected: " BOLD_GREEN
      "1    " BOLD_CYAN "Last updated:" BOLD_GREEN " 2.3.2027, 04.30" CRLF CRLF;
  // The loop below replaces this text in a copy of APEX; if it were missing there, replace would
  // throw on npos.
  ASSERT_NE(apex.find(apex_totals), std::string::npos) << apex;
  // APEX counts all 4 users and 1 rejected; the period lists count the 3 active ones, since Sysop
  // is excluded. Apart from the totals and the title the bytes have to be equal, colours and rows
  // included.
  for (const auto& [title, bulletin] :
       {std::pair<std::string, std::string>{"WEEK v", h.Week()}, {"MONTH v", h.Month()}}) {
    std::string expected = apex;
    expected.replace(expected.find("APEX v"), 6, title);
    expected.replace(expected.find(apex_totals), apex_totals.size(),
                     "    " BOLD_CYAN "Active users: " BOLD_GREEN "3    " BOLD_CYAN
                     "Since:" BOLD_GREEN " 1.3.2027    " BOLD_CYAN "Last updated:" BOLD_GREEN
                     " 2.3.2027, 04.30" CRLF CRLF);
    EXPECT_EQ(bulletin, expected) << title;
  }
}

// The title line, the second line of every bulletin, stays within 79
// columns, so that an 80-column terminal never wraps it.
TEST(PeriodRun, TitleLineOfEveryBulletinFitsIn79Columns) {
  History h;
  h.SetUsers({testing::UserWithCalls("Ann", 5)});
  h.RunDays({0});
  for (const std::string name : {"apex.ans", "dregs.ans", "tally.ans", "week.ans", "month.ans"}) {
    const std::string bulletin = testing::ReadFile(h.dir().File(name)).value_or("");
    // The title begins after the first line end and runs to the second. For a missing bulletin
    // find returns npos, npos + 2 wraps round to 1, and substr(1) of the empty text throws, so the
    // test fails.
    const std::size_t start = bulletin.find("\r\n") + 2;
    const std::string title =
        testing::Plain(bulletin.substr(start, bulletin.find("\r\n", start) - start));
    EXPECT_NE(title.find(" v1.0beta "), std::string::npos) << name << ": " << title;
    // The length is taken from the text that Plain returns, because colour sequences are bytes of
    // the line but take no column on the screen.
    EXPECT_LE(title.size(), 79u) << name << ": " << title;
  }
}

// One run: its day and the complete user file that it reads.
struct HistoryDay {
  int day;
  std::vector<User> users;
};

// One history and what its last run must show. The days have to ascend, as each run leaves the
// snapshot that later ones compare with. A row reads name, calls, files down, KB down, files up,
// KB up, messages and points.
struct HistoryCase {
  const char* what;
  std::vector<HistoryDay> days;  // the user file of each run, in run order
  int week_since;                // the day each list compares the last run with
  std::vector<std::string> week_rows;
  int month_since;
  std::vector<std::string> month_rows;
  // Compared with the totals of MONTH as well, so a case must have the same number of active users
  // in both periods.
  int active_in_week;
};

User Calls(const char* name, std::uint32_t calls) { return testing::UserWithCalls(name, calls); }

// WEEK takes the newest snapshot at least 7 days old, MONTH the newest at least 30 days old, and
// either takes the oldest one if none is old enough. On day 13, with snapshots of days 0 and 5,
// WEEK looks for day 6 or earlier and takes day 5: 50 - 20 = 30 calls. MONTH falls back to day 0:
// 50 - 1 = 49.
const HistoryCase kHistories[] = {
    {"3 days: both lists count from the first day",
     {{0, {Calls("Ann", 1)}}, {1, {Calls("Ann", 3)}}, {2, {Calls("Ann", 6)}}},
     0,
     {"Ann 5 0 0 0 0 0 5"},
     0,
     {"Ann 5 0 0 0 0 0 5"},
     1},
    {"9 days: WEEK from 7 days back, MONTH from the first day",
     {{0, {Calls("Ann", 0)}},
      {1, {Calls("Ann", 10)}},
      {2, {Calls("Ann", 20)}},
      {3, {Calls("Ann", 30)}},
      {4, {Calls("Ann", 40)}},
      {5, {Calls("Ann", 50)}},
      {6, {Calls("Ann", 60)}},
      {7, {Calls("Ann", 70)}},
      {8, {Calls("Ann", 80)}}},
     1,
     {"Ann 70 0 0 0 0 0 70"},
     0,
     {"Ann 80 0 0 0 0 0 80"},
     1},
    {"runs with gaps: the newest 7 days back or more",
     {{0, {Calls("Ann", 1)}}, {5, {Calls("Ann", 20)}}, {13, {Calls("Ann", 50)}}},
     5,
     {"Ann 30 0 0 0 0 0 30"},
     0,
     {"Ann 49 0 0 0 0 0 49"},
     1},
    {"new, reset, renamed, two of one name, excluded and idle users",
     {{0,
       {{.username = "Ann", .calls = 10, .kbup = 100},
        Calls("Bob", 50),
        Calls("Old", 5),
        Calls("Dup", 1),
        Calls("Dup", 100),
        Calls("Sysop", 10),
        Calls("Ida", 4)}},
      {1,
       {{.username = "Ann", .calls = 12, .kbup = 150},  // 2 calls, 50 KB up
        Calls("Bob", 4),                                // reset to 0, then 4 calls
        Calls("New", 8),                                // Old renamed: new, whole figures
        Calls("Dup", 2),                                // 1 call
        Calls("Dup", 130),                              // 30 calls
        Calls("Sysop", 20),                             // excluded
        Calls("Ida", 4),                                // idle
        Calls("Cid", 7)}}},                             // new
     0,
     {"Dup 30 0 0 0 0 0 30", "New 8 0 0 0 0 0 8", "Cid 7 0 0 0 0 0 7", "Bob 4 0 0 0 0 0 4",
      "Ann 2 0 0 0 50 0 2", "Dup 1 0 0 0 0 0 1"},
     0,
     {"Dup 30 0 0 0 0 0 30", "New 8 0 0 0 0 0 8", "Cid 7 0 0 0 0 0 7", "Bob 4 0 0 0 0 0 4",
      "Ann 2 0 0 0 50 0 2", "Dup 1 0 0 0 0 0 1"},
     6},
    {"every figure is a difference of its own",
     {{0,
       {{.username = "Ann",
         .calls = 1,
         .msgsleft = 2,
         .filesup = 3,
         .filesdown = 4,
         .kbup = 5,
         .kbdown = 6}}},
      {1,
       {{.username = "Ann",
         .calls = 2,
         .msgsleft = 4,
         .filesup = 6,
         .filesdown = 8,
         .kbup = 10,
         .kbdown = 3}}}},  // KB down reset
     0,
     {"Ann 1 4 3 3 5 2 1"},
     0,
     {"Ann 1 4 3 3 5 2 1"},
     1},
};

TEST(PeriodRun, HistoriesDayByDay) {
  for (const HistoryCase& c : kHistories) {
    SCOPED_TRACE(c.what);
    // A new board for each case, since snapshots left by one history would serve as bases in the
    // next.
    History h;
    for (const HistoryDay& day : c.days) {
      // Written directly because SetUsers takes an initializer list and the users of a case are
      // held in a vector.
      testing::WriteFile(h.dir().File("users.dat"), testing::UserFile(day.users));
      h.RunDays({day.day});
    }
    const int today = c.days.back().day;
    const std::string updated = "    Last updated: " + Printed(today) + ", 04.30";
    EXPECT_EQ(RowsOf(h.Week()), c.week_rows);
    EXPECT_EQ(TotalsOf(h.Week()), "Active users: " + std::to_string(c.active_in_week) +
                                      "    Since: " + Printed(c.week_since) + updated);
    EXPECT_EQ(RowsOf(h.Month()), c.month_rows);
    // The text is cut before "Last updated", which is already checked on the WEEK line.
    EXPECT_EQ(TotalsOf(h.Month()).substr(0, TotalsOf(h.Month()).find("    Last")),
              "Active users: " + std::to_string(c.active_in_week) +
                  "    Since: " + Printed(c.month_since));
    // The log names the base right after the begin line. This catches a wrong choice of snapshot
    // even where two bases would give the same figures.
    EXPECT_NE(h.block().find("* WEEK bulletin is now being written\ncompared with " +
                             h.SnapshotPath(c.week_since) + "\n"),
              std::string::npos)
        << h.block();
    EXPECT_NE(h.block().find("* MONTH bulletin is now being written\ncompared with " +
                             h.SnapshotPath(c.month_since) + "\n"),
              std::string::npos)
        << h.block();
  }
}

TEST(PeriodRun, DeletedAccountsAreInNoSnapshotAndNoList) {
  History h(273);
  h.SetCurrentUsers({{Calls("Ann", 5)}, {Calls("Kim", 9)}});
  h.RunDays({0});
  // Kim's state of 2 marks the account as deleted. Her calls went from 9 to 20, so she would lead
  // the list with 11 if the record were still counted.
  h.SetCurrentUsers({{Calls("Ann", 8)}, {.user = Calls("Kim", 20), .state = 2}});
  h.RunDays({1});

  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 3 0 0 0 0 0 3"});
  const std::string bytes = testing::ReadFile(h.SnapshotPath(1)).value();
  const std::optional<Snapshot> day1 = Snapshot::Parse(bytes, kCurrentUsernameWidth);
  // A snapshot that cannot be parsed gives an empty optional, so this stops the test before it is
  // dereferenced.
  ASSERT_TRUE(day1);
  ASSERT_EQ(day1->size(), 1u);
  EXPECT_EQ(day1->Entries()[0].name, "Ann");
}

// Exclusion applies when a list is made, not when the reading is stored. The entry of Sysop stays
// in its place in the file order with its figures, so the name has a base if it is later taken off
// the exclusions.
TEST(PeriodRun, SnapshotsKeepExcludedNames) {
  History h;
  h.SetUsers({Calls("Sysop", 3), Calls("Ann", 1)});
  h.RunDays({0});
  const std::string bytes = testing::ReadFile(h.SnapshotPath(0)).value();
  const std::optional<Snapshot> day0 = Snapshot::Parse(bytes, kOlderUsernameWidth);
  ASSERT_TRUE(day0);
  ASSERT_EQ(day0->size(), 2u);
  const std::vector<SnapshotEntry> entries = day0->Entries();
  EXPECT_EQ(entries[0].name, "Sysop");
  EXPECT_EQ(entries[0].figures.calls, 3u);
}

TEST(PeriodRun, FortyDaysKeepTheNewestThirtyDaysBackAndAllNewer) {
  History h;
  for (int k = 0; k < 40; ++k) {
    // Ann has k calls on day k, so the difference between two readings is the number of days
    // between them.
    h.SetUsers({Calls("Ann", static_cast<std::uint32_t>(k))});
    h.RunDays({k});
  }
  std::vector<std::string> kept;
  // The last run is on day 39 and needs day 9, 30 days back, as the base of MONTH. Days 9 to 39
  // stay, 31 files, and day 8 is the one that this run removes.
  for (int k = 9; k < 40; ++k) kept.push_back(SnapshotName(k));
  EXPECT_EQ(h.Snapshots(), kept);
  EXPECT_NE(h.block().find("* Snapshot " + h.SnapshotPath(39) + " written\nSnapshot " +
                           h.SnapshotPath(8) + " removed\n* VEXAL is terminating"),
            std::string::npos)
      << h.block();
  // Days 32 and 9 are the bases: 39 - 32 = 7 calls in the week and 39 - 9 = 30 in the month. The
  // removal must not take the base that MONTH uses.
  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 7 0 0 0 0 0 7"});
  EXPECT_EQ(RowsOf(h.Month()), std::vector<std::string>{"Ann 30 0 0 0 0 0 30"});
}

TEST(PeriodRun, ARunRemovesTheOldestSnapshotDueAndTemporaryFilesOfKilledRuns) {
  History h;
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0, 1, 2});
  testing::WriteFile(h.paths().snapshots + "/notes.txt", "mine");
  const std::string left = "2027-02-26.snapshot.77.tmp";
  // The second temporary file stands for a write in progress: its name carries the number of this
  // process, which is alive.
  const std::string running = ".2027-02-26.snapshot.vexal-" + std::to_string(::getpid());
  testing::WriteFile(h.paths().snapshots + "/" + left, "left by a killed run");
  testing::WriteFile(h.paths().snapshots + "/" + running, "being written");
  // Locked by its writer, which goes on.
  UniqueFd writer(::open((h.paths().snapshots + "/" + running).c_str(), O_RDONLY | O_CLOEXEC));
  // A flock lock belongs to the open file, not to the process, so the run meets it as a foreign
  // lock although it runs in this same process. The descriptor stays open to the end of the test,
  // and the lock with it.
  ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
  // Days 0 and 1 are both older than the newest snapshot 30 days back, day 2;
  // each run removes only the oldest of them.
  h.RunDays({40});
  // On day 40 the limit is day 10, and day 2 is the newest snapshot at or before it, so day 2 is
  // kept. Of days 0 and 1, which are due, day 0 goes first.
  EXPECT_NE(h.block().find("* Snapshot " + h.SnapshotPath(40) + " written\nSnapshot " +
                           h.SnapshotPath(0) + " removed\n* VEXAL is terminating"),
            std::string::npos)
      << h.block();
  // The unlocked temporary file is gone, while the locked one stays, and so does notes.txt, which
  // has no snapshot name.
  EXPECT_EQ(h.Snapshots(),
            (std::vector<std::string>{running, "2027-03-02.snapshot", "2027-03-03.snapshot",
                                      "2027-04-10.snapshot", "notes.txt"}));
  h.RunDays({41});
  EXPECT_NE(h.block().find("Snapshot " + h.SnapshotPath(1) + " removed\n* VEXAL is terminating"),
            std::string::npos)
      << h.block();
  // The next run takes day 1. Day 2 stays although it is now 39 days old, because there is still
  // no newer snapshot at least 30 days back.
  EXPECT_EQ(h.Snapshots(),
            (std::vector<std::string>{running, "2027-03-03.snapshot", "2027-04-10.snapshot",
                                      "2027-04-11.snapshot", "notes.txt"}));
}

TEST(PeriodRun, LaterRunsOfTheDayKeepItsFirstReading) {
  History h;
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0});
  const std::string first = testing::ReadFile(h.SnapshotPath(0)).value();
  h.SetUsers({Calls("Ann", 4)});
  h.RunDays({0});
  // The day's first reading is the base for later days. Were it replaced by the second, the 3
  // calls made between the two runs would be lost to every later list.
  EXPECT_EQ(testing::ReadFile(h.SnapshotPath(0)), first);
  // The search is case-sensitive: the lines about writing and removing begin with a capital S,
  // while the folder and file names in the "compared with" lines do not.
  EXPECT_EQ(h.block().find("Snapshot"), std::string::npos) << "nothing written or removed";
  // The morning's snapshot is already the oldest one on the second run and serves as its base: 4 -
  // 1 = 3.
  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 3 0 0 0 0 0 3"});
  EXPECT_NE(h.block().find("compared with " + h.SnapshotPath(0) + "\n"), std::string::npos);
}

TEST(PeriodRun, ADamagedBaseIsPassedOverByEachListThatChoosesIt) {
  History h;
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0});
  h.SetUsers({Calls("Ann", 3)});
  h.RunDays({1});
  // Day 0 is what both lists choose on day 2, as no snapshot is 7 or 30 days old yet. Damaging it
  // forces each of them on to day 1.
  testing::WriteFile(h.SnapshotPath(0), "VXS1\x05");
  h.SetUsers({Calls("Ann", 10)});
  h.RunDays({2});

  const std::string warning = "* WARNING: damaged snapshot " + h.SnapshotPath(0) + " ignored\n";
  for (const char* list : {"* WEEK bulletin", "* MONTH bulletin"}) {
    // The warning stands before the begin line of the list whose base it concerns, because the
    // base is chosen and read before that line is logged.
    EXPECT_NE(h.block().find(warning + list + " is now being written\ncompared with " +
                             h.SnapshotPath(1) + "\n"),
              std::string::npos)
        << list << "\n"
        << h.block();
  }
  // Counted from day 1: 10 - 3 = 7. Day 0 would have given 9.
  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 7 0 0 0 0 0 7"});
  EXPECT_EQ(h.console(), "");
  const std::string on_stderr = warning.substr(2);  // without the "* "
  EXPECT_EQ(h.errors(), on_stderr + on_stderr) << "once for each list";
}

TEST(PeriodRun, ADamagedSnapshotOfTheDayIsKeptAndEveryDamagedBaseLeavesTheOwnReading) {
  History h;
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0});
  testing::WriteFile(h.SnapshotPath(0), "damaged");
  h.RunDays({0});
  // A file that already bears the day's name is not written again, even if it cannot be read, so
  // the damaged bytes are still there after the run.
  EXPECT_EQ(testing::ReadFile(h.SnapshotPath(0)), "damaged");
  // The only snapshot is damaged, so no candidate is left and the run falls back on its own
  // reading, as a first run does.
  EXPECT_NE(h.block().find("* WARNING: damaged snapshot " + h.SnapshotPath(0) +
                           " ignored\n* WEEK bulletin is now being written\n"
                           "compared with this run's reading\n"),
            std::string::npos)
      << h.block();
  EXPECT_TRUE(TotalsOf(h.Week()).starts_with("Active users: 0    Since: 1.3.2027    "));
}

TEST(PeriodRun, SnapshotsDatedAfterTheRunAreNamedOnceAndNeitherUsedNorRemoved) {
  History h;
  h.SetUsers({Calls("Ann", 10)});
  h.RunDays({0, 1, 2});
  h.SetUsers({Calls("Ann", 12)});
  // The clock goes back to 24.2.2027, before all three snapshots. None can be a base, so the run
  // compares with its own reading and stores a snapshot for its own day.
  h.RunDays({-5});
  // The expected warnings are in date order, one for each snapshot dated later than the run.
  std::string warnings;
  for (const char* name : {"2027-03-01.snapshot", "2027-03-02.snapshot", "2027-03-03.snapshot"}) {
    warnings += "* WARNING: snapshot " + h.paths().snapshots + "/" + name +
                " is dated after this run; ignored\n";
  }
  EXPECT_NE(h.block().find("* WEEK bulletin is now being written\n" + warnings +
                           "compared with this run's reading\n"),
            std::string::npos)
      << h.block();
  // MONTH's "compared with" line follows its begin line directly, which shows that the warnings
  // are not repeated for the second list.
  EXPECT_NE(h.block().find("* MONTH bulletin is now being written\n"
                           "compared with this run's reading\n"),
            std::string::npos)
      << "once, after the first list's begin line\n"
      << h.block();
  std::string on_stderr = warnings;
  // Standard error has the same lines without "* ". Erasing two characters leaves "WARNING", which
  // the search no longer finds, so the loop ends after the last line.
  for (std::size_t at; (at = on_stderr.find("* WARNING")) != std::string::npos;) {
    on_stderr.erase(at, 2);
  }
  EXPECT_EQ(h.errors(), on_stderr);
  EXPECT_EQ(h.Snapshots(),
            (std::vector<std::string>{"2027-02-24.snapshot", "2027-03-01.snapshot",
                                      "2027-03-02.snapshot", "2027-03-03.snapshot"}));

  // Months ahead, then back: the run ahead removed only the oldest snapshot,
  // and the run back compares with the oldest left.
  h.RunDays({200});
  // On day 200 the newest snapshot at least 30 days back is day 2. Days -5, 0 and 1 are all due
  // for removal, but a run takes one at a time, the oldest.
  EXPECT_EQ(h.Snapshots(),
            (std::vector<std::string>{"2027-03-01.snapshot", "2027-03-02.snapshot",
                                      "2027-03-03.snapshot", "2027-09-17.snapshot"}));
  h.SetUsers({Calls("Ann", 20)});
  h.RunDays({3});
  // Day -5 is gone, so day 0 is the oldest snapshot left, with 10 calls: 20 - 10 = 10.
  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 10 0 0 0 0 0 10"}) << "since day 0";
  EXPECT_EQ(h.errors(), "WARNING: snapshot " + h.paths().snapshots +
                            "/2027-09-17.snapshot is dated after this run; ignored\n");
}

TEST(PeriodRun, OnlyTheBulletinsWhosePathIsSet) {
  History h;
  h.paths().week.clear();
  h.WriteConfig();
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0});
  EXPECT_EQ(h.Week(), "<none>");
  // An empty path switches WEEK off without a trace: there is no begin line and no warning either.
  EXPECT_EQ(h.block().find("WEEK"), std::string::npos) << h.block();
  // A single period bulletin is enough to have the day's snapshot written.
  EXPECT_NE(h.block().find("* MONTH bulletin has been created\n* Snapshot "), std::string::npos);
}

TEST(PeriodRun, WithoutFolderOrBulletinsARunIsWhatItWasBeforeTheBlock) {
  // The period bulletins need a folder and at least one path. A case lacks one of the two, with or
  // without a FIVES block, whose empty paths must change nothing.
  const struct {
    const char* what;
    bool week, month, folder;
    bool fives_block;  // a FIVES block follows, its three paths empty
  } cases[] = {
      {"no folder", true, true, false, false},
      {"no bulletin", false, false, true, false},
      {"no folder, a FIVES block of empty paths", true, true, false, true},
      {"no bulletin, a FIVES block of empty paths", false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    History with_block;
    if (!c.week) with_block.paths().week.clear();
    if (!c.month) with_block.paths().month.clear();
    if (!c.folder) with_block.paths().snapshots.clear();
    with_block.WriteConfig();
    // SetFives writes the configuration again and takes paths() as they are now, so the paths have
    // to be cleared before it.
    if (c.fives_block) with_block.SetFives({});
    with_block.SetUsers({Calls("Ann", 1), Calls("Bob", 2)});
    with_block.RunDays({0});

    History without;
    SetFieldText(without.config().excluded[0], "Sysop");
    // Replaces the file that the constructor wrote by one that has no block for the period
    // bulletins.
    testing::WriteFile(without.dir().File("cfg"), testing::EncodeConfig(without.config()));
    without.SetUsers({Calls("Ann", 1), Calls("Bob", 2)});
    without.RunDays({0});

    for (const char* file : {"apex.ans", "dregs.ans", "tally.ans"}) {
      EXPECT_EQ(testing::ReadFile(with_block.dir().File(file)),
                testing::ReadFile(without.dir().File(file)))
          << file;
    }
    // The two boards lie in different directories, whose paths appear in their logs. Both become
    // "DIR" so that the blocks can be compared; each replacement removes one occurrence, which
    // ends the loop.
    auto normalized = [](const History& h) {
      std::string block = h.block();
      for (std::size_t at; (at = block.find(h.dir().path())) != std::string::npos;) {
        block.replace(at, h.dir().path().size(), "DIR");
      }
      return block;
    };
    // Bulletins named without a folder are not written, and the run says so.
    const std::string warning =
        c.folder ? ""
                 : "* WARNING: WEEK and MONTH need a snapshot folder (key Q of vexalcfg); not "
                   "written\n";
    std::string expected = normalized(without);
    const std::string tally_done = "* TALLY bulletin has been created\n";
    // The run without the block gives the expected log; the warning, if any, belongs right after
    // the TALLY line. An empty warning inserts nothing.
    expected.insert(expected.find(tally_done) + tally_done.size(), warning);
    EXPECT_EQ(normalized(with_block), expected);
    // The length test keeps substr within the text: substr(2) of an empty string would throw.
    EXPECT_EQ(with_block.errors(), warning.substr(warning.empty() ? 0 : 2));
    // Neither a period bulletin nor a snapshot folder may appear, even in the cases where a folder
    // is configured but no bulletin asks for it.
    EXPECT_EQ(testing::FileNamesIn(with_block.dir().path()),
              (std::vector<std::string>{"apex.ans", "cfg", "dregs.ans", "tally.ans", "users.dat",
                                        "vexal.log"}));
  }
}

// The first four lines of a FIVES bulletin written without colours, with the
// title `title`.
std::string FivesHead(const std::string& title) {
  std::string head =
      LIST_RULE CRLF BOLD_WHITE "                     " + title + " v1.0beta by VEXAL bulletins";
  // Pads the title line to 79 columns: 21 blanks before the title and 28 characters after it are
  // fixed, so "WEEK FIVES" with 10 gets 20 more. The blanks are added to the current size because
  // the rule and the colour sequence are already in `head`. The title may have at most 30
  // characters, or the unsigned difference wraps round.
  head.resize(head.size() + (79 - 21 - title.size() - 28), ' ');
  return head + CRLF LIST_RULE CRLF CRLF;
}

// A macro and not a function, so that the pieces join with their neighbours into one literal; its
// arguments must be string literals too.
#define FIVES_TOTALS(total, rejected, when)                                          \
  "    " BOLD_CYAN "Total users: " BOLD_GREEN total "    " BOLD_CYAN                 \
  "Users rejected: " BOLD_GREEN rejected "    " BOLD_CYAN "Last updated:" BOLD_GREEN \
  " " when CRLF CRLF
// The totals line of the period bulletins, which counts active users and shows the day of the base
// in place of the rejected users.
#define PERIOD_TOTALS(active, since, when)                                                 \
  "    " BOLD_CYAN "Active users: " BOLD_GREEN active "    " BOLD_CYAN "Since:" BOLD_GREEN \
  " " since "    " BOLD_CYAN "Last updated:" BOLD_GREEN " " when CRLF CRLF

// All eight bulletins, on the tenth day of a history whose newest base for
// WEEK is damaged: WEEK and WEEK FIVES pass it over and compare with day 1,
// MONTH and MONTH FIVES with day 0. Each period's figures are those of WEEK
// and MONTH: counters reset, the k-th record of a name paired with the k-th,
// the excluded name left out, new users whole. FIVES ranks the figures of
// all time; DREGS' built-in name is ranked as any other.
TEST(PeriodRun, AllEightBulletinsAndTheFivesOfEachPeriod) {
  History h;
  h.SetFives({"fives.ans", "weekfives.ans", "monthfives.ans"});
  h.SetUsers({{.username = "Ann", .calls = 10, .msgsleft = 5, .filesup = 2, .kbup = 100},
              {.username = "Bob", .calls = 50, .filesdown = 3, .kbdown = 40},
              Calls("Sysop", 100),
              Calls("Dup", 1),
              Calls("Dup", 5)});
  h.RunDays({0});
  h.SetUsers({{.username = "Ann", .calls = 11, .msgsleft = 6, .filesup = 2, .kbup = 120},
              {.username = "Bob", .calls = 60, .filesdown = 3, .kbdown = 45},
              Calls("Sysop", 100),
              Calls("Dup", 1),
              Calls("Dup", 5)});
  h.RunDays({1, 2});
  // On day 9 WEEK looks for a snapshot of day 2 or earlier, so day 2 is its first choice. It is
  // damaged only after its own run, which has to write it first.
  testing::WriteFile(h.SnapshotPath(2), "VXS1\x01");
  // Against day 1 Ann has 15 - 11 = 4 calls, 9 - 6 = 3 messages and 160 - 120 = 40 KB up. Bob's 4
  // calls are fewer than his earlier 60, so they count whole. The first Dup gains 3 - 1 = 2 and
  // the second nothing. Cid, Ida and Ilse Marrow are new, but Ida has no figure above zero and is
  // not active.
  h.SetUsers({{.username = "Ann", .calls = 15, .msgsleft = 9, .filesup = 2, .kbup = 160},
              {.username = "Bob", .calls = 4, .filesdown = 5, .kbdown = 10},  // reset
              Calls("Sysop", 130),                                            // excluded
              Calls("Dup", 3),
              Calls("Dup", 5),  // idle
              {.username = "Cid", .calls = 7, .msgsleft = 1, .filesup = 1},
              Calls("Ida", 0),
              {.username = "Ilse Marrow", .kbdown = 1}});
  ASSERT_EQ(h.RunOn(9), kExitSuccess) << h.block();

  // clang-format off
  EXPECT_EQ(testing::ReadFile(h.dir().File("weekfives.ans")),
            FivesHead("WEEK FIVES") +
            PERIOD_TOTALS("5", "2.3.2027", "10.3.2027, 04.30")
            "Most calls                              Most messages" CRLF
            "1. Cid                    7             1. Ann                    3         " CRLF
            "2. Ann                    4             2. Cid                    1         " CRLF
            "3. Bob                    4             " CRLF
            "4. Dup                    2             " CRLF
            CRLF
            "Most files up                           Most KB up" CRLF
            "1. Cid                    1             1. Ann                    40        " CRLF
            CRLF CRLF CRLF CRLF
            "Most files down                         Most KB down" CRLF
            "1. Bob                    2             1. Bob                    10        " CRLF
            "                                        2. Ilse Marrow            1         " CRLF
            CRLF CRLF CRLF);
  // Counted from day 0, Ann has 15 - 10 = 5 calls, 9 - 5 = 4 messages and 160 - 100 = 60 KB up. A
  // ranking takes five lines under its heading however few names it has, so the headings stay in
  // place; users with a figure of zero are not named.
  EXPECT_EQ(testing::ReadFile(h.dir().File("monthfives.ans")),
            FivesHead("MONTH FIVES") +
            PERIOD_TOTALS("5", "1.3.2027", "10.3.2027, 04.30")
            "Most calls                              Most messages" CRLF
            "1. Cid                    7             1. Ann                    4         " CRLF
            "2. Ann                    5             2. Cid                    1         " CRLF
            "3. Bob                    4             " CRLF
            "4. Dup                    2             " CRLF
            CRLF
            "Most files up                           Most KB up" CRLF
            "1. Cid                    1             1. Ann                    60        " CRLF
            CRLF CRLF CRLF CRLF
            "Most files down                         Most KB down" CRLF
            "1. Bob                    2             1. Bob                    10        " CRLF
            "                                        2. Ilse Marrow            1         " CRLF
            CRLF CRLF CRLF);
  // All 8 records count as users here, Sysop being the one rejected. The two records named Dup are
  // ranked apart, with 5 and 3 calls. A full ranking of five leaves no empty line before the next
  // heading.
  EXPECT_EQ(testing::ReadFile(h.dir().File("fives.ans")),
            FivesHead("FIVES") +
            FIVES_TOTALS("8", "1", "10.3.2027, 04.30")
            "Most calls                              Most messages" CRLF
            "1. Ann                    15            1. Ann                    9         " CRLF
            "2. Cid                    7             2. Cid                    1         " CRLF
            "3. Dup                    5             " CRLF
            "4. Bob                    4             " CRLF
            "5. Dup                    3             " CRLF
            "Most files up                           Most KB up" CRLF
            "1. Ann                    2             1. Ann                    160       " CRLF
            "2. Cid                    1             " CRLF
            CRLF CRLF CRLF
            "Most files down                         Most KB down" CRLF
            "1. Bob                    5             1. Bob                    10        " CRLF
            "                                        2. Ilse Marrow            1         " CRLF
            CRLF CRLF CRLF);
  // clang-format on
  // The lists of the same periods, figures and active users.
  EXPECT_EQ(RowsOf(h.Week()),
            (std::vector<std::string>{"Cid 7 0 0 1 0 1 7", "Ann 4 0 0 0 40 3 4",
                                      "Dup 2 0 0 0 0 0 2", "Ilse Marrow 0 0 1 0 0 0 0"}));
  EXPECT_EQ(TotalsOf(h.Week()),
            "Active users: 5    Since: 2.3.2027    Last updated: 10.3.2027, 04.30");
  // Rows are ordered by points, and activity alone decides who is listed: Ilse Marrow has 1 KB
  // down and 0 points and still gets a row.
  EXPECT_EQ(RowsOf(h.Month()), (std::vector<std::string>{"Cid 7 0 0 1 0 1 7", "Ann 5 0 0 0 60 4 5",
                                                         "Bob 4 2 10 0 0 0 4", "Dup 2 0 0 0 0 0 2",
                                                         "Ilse Marrow 0 0 1 0 0 0 0"}));
  EXPECT_EQ(TotalsOf(h.Month()),
            "Active users: 5    Since: 1.3.2027    Last updated: 10.3.2027, 04.30");

  // Expected twice in the log, before WEEK and before WEEK FIVES, as each chooses its base anew.
  // The month's bulletins start from day 0 and do not meet the damaged file.
  const std::string damaged = "* WARNING: damaged snapshot " + h.SnapshotPath(2) + " ignored\n";
  const std::string tally_done = "* TALLY bulletin has been created\n";
  ASSERT_NE(h.block().find(tally_done), std::string::npos) << h.block();
  EXPECT_EQ(h.block().substr(h.block().find(tally_done) + tally_done.size()),
            damaged +
                "* WEEK bulletin is now being written\n"
                "compared with " +
                h.SnapshotPath(1) +
                "\n"
                "confrec.userstoshow=10\n"
                "usercounter=0\n"
                "WEEK header written\n"
                "User added to bulletin\nusercounter=1\n"
                "User added to bulletin\nusercounter=2\n"
                "User added to bulletin\nusercounter=3\n"
                "User added to bulletin\nusercounter=4\n"
                "WEEK footer written\n"
                "* WEEK bulletin has been created\n"
                "* MONTH bulletin is now being written\n"
                "compared with " +
                h.SnapshotPath(0) +
                "\n"
                "confrec.userstoshow=10\n"
                "usercounter=0\n"
                "MONTH header written\n"
                "User added to bulletin\nusercounter=1\n"
                "User added to bulletin\nusercounter=2\n"
                "User added to bulletin\nusercounter=3\n"
                "User added to bulletin\nusercounter=4\n"
                "User added to bulletin\nusercounter=5\n"
                "MONTH footer written\n"
                "* MONTH bulletin has been created\n"
                "* FIVES bulletin is now being written\n"
                "* FIVES bulletin has been created\n" +
                damaged +
                "* WEEK FIVES bulletin is now being written\n"
                "compared with " +
                h.SnapshotPath(1) +
                "\n"
                "* WEEK FIVES bulletin has been created\n"
                "* MONTH FIVES bulletin is now being written\n"
                "compared with " +
                h.SnapshotPath(0) +
                "\n"
                "* MONTH FIVES bulletin has been created\n"
                "* Snapshot " +
                h.SnapshotPath(9) +
                " written\n"
                "* VEXAL is terminating: Execution SUCCESSFULL\n");
  // Standard error carries the warning without the leading "* ".
  const std::string on_stderr = damaged.substr(2);
  EXPECT_EQ(h.errors(), on_stderr + on_stderr) << "once before each bulletin of the week";
  EXPECT_EQ(h.console(), "");
}

// A run with WEEK FIVES and MONTH FIVES alone still has both periods: their
// bases chosen and read, the snapshots dated after the run named once, after
// the first period bulletin's begin line, and the day's snapshot kept.
TEST(PeriodRun, FivesOfThePeriodsWithoutWeekAndMonth) {
  History h;
  h.paths().week.clear();
  h.paths().month.clear();
  h.SetFives({"", "weekfives.ans", "monthfives.ans"});
  h.SetUsers({Calls("Ann", 10)});
  h.RunDays({0, 1});
  h.SetUsers({Calls("Ann", 12)});
  // The run is dated 28.2.2027, a day before the first snapshot, so both existing ones lie in its
  // future.
  h.RunDays({-1});
  const std::string later0 =
      "* WARNING: snapshot " + h.SnapshotPath(0) + " is dated after this run; ignored\n";
  const std::string later1 =
      "* WARNING: snapshot " + h.SnapshotPath(1) + " is dated after this run; ignored\n";
  const std::string tally_done = "* TALLY bulletin has been created\n";
  ASSERT_NE(h.block().find(tally_done), std::string::npos) << h.block();
  // The snapshot line at the end shows that the FIVES of a period are enough to keep the day's
  // reading, without WEEK or MONTH.
  EXPECT_EQ(h.block().substr(h.block().find(tally_done) + tally_done.size()),
            "* WEEK FIVES bulletin is now being written\n" + later0 + later1 +
                "compared with this run's reading\n"
                "* WEEK FIVES bulletin has been created\n"
                "* MONTH FIVES bulletin is now being written\n"
                "compared with this run's reading\n"
                "* MONTH FIVES bulletin has been created\n"
                "* Snapshot " +
                h.SnapshotPath(-1) +
                " written\n"
                "* VEXAL is terminating: Execution SUCCESSFULL\n");
  EXPECT_EQ(h.Week(), "<none>");
  EXPECT_EQ(h.Month(), "<none>");

  h.SetUsers({Calls("Ann", 20)});
  h.RunDays({2});
  const std::string week_fives = testing::ReadFile(h.dir().File("weekfives.ans")).value_or("");
  // By day 2 there are snapshots of days -1, 0 and 1, none of them 7 days old. The oldest by date
  // is the base, although it was written last.
  EXPECT_NE(week_fives.find(PERIOD_TOTALS("1", "28.2.2027", "3.3.2027, 04.30")), std::string::npos)
      << week_fives;
  // The line ends enclose the row, so the whole line is compared: 20 - 12 = 8 calls, and blanks up
  // to the messages column, which is empty. Day 0 or 1 would have given 10.
  EXPECT_NE(week_fives.find(CRLF "1. Ann                    8             " CRLF),
            std::string::npos)
      << "20 calls less the 12 of the oldest snapshot\n"
      << week_fives;
}

// Period bulletins named without a snapshot folder are not written, and the
// run says so once, after TALLY, in the words of the bulletins it names; so
// does the dry run. FIVES needs no folder.
TEST(PeriodRun, PeriodBulletinsWithoutAFolderAreNamedInOneWarning) {
  const std::string week_and_month =
      "* WARNING: WEEK and MONTH need a snapshot folder (key Q of vexalcfg); not written\n";
  const std::string period_bulletins =
      "* WARNING: the period bulletins need a snapshot folder (key Q of vexalcfg); not written\n";
  // The wording depends on the bulletins asked for: WEEK or MONTH without a period's FIVES names
  // those two, and as soon as WEEK FIVES or MONTH FIVES is among them the general wording is used.
  // An empty warning means that none is expected.
  const struct {
    const char* what;
    testing::PeriodPaths periods;
    testing::FivesPaths fives;
    std::string warning;
  } cases[] = {
      {"WEEK only", {"week.ans", "", ""}, {}, week_and_month},
      {"MONTH only", {"", "month.ans", ""}, {}, week_and_month},
      {"WEEK FIVES only", {}, {"", "weekfives.ans", ""}, period_bulletins},
      {"MONTH FIVES only", {}, {"", "", "monthfives.ans"}, period_bulletins},
      {"WEEK and WEEK FIVES", {"week.ans", "", ""}, {"", "weekfives.ans", ""}, period_bulletins},
      {"all four and FIVES",
       {"week.ans", "month.ans", ""},
       {"fives.ans", "weekfives.ans", "monthfives.ans"},
       period_bulletins},
      {"WEEK and FIVES", {"week.ans", "", ""}, {"fives.ans", "", ""}, week_and_month},
      {"FIVES alone", {}, {"fives.ans", "", ""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    History h;
    // The snapshot folder is left empty in all cases. The paths are set before SetFives, which
    // writes them to the configuration file.
    h.paths() = {c.periods.week.empty() ? "" : h.dir().File(c.periods.week),
                 c.periods.month.empty() ? "" : h.dir().File(c.periods.month), ""};
    h.SetFives(c.fives);
    h.SetUsers({Calls("Ann", 1)});
    // The dry run goes first, in the same directory and at the same time as day 0. RunOn keeps the
    // last block of the log, so nothing written earlier can disturb the comparison below.
    testing::RecordedPlatform check(h.dir().File("vexal.log"), ClockReading{1, 3, 2027, 4, 30});
    const std::vector<std::string> args = {"--check", h.dir().File("cfg")};
    // A missing folder is a warning and no error, so the exit code is still that of success.
    EXPECT_EQ(RunGenerator(args, check.platform), kExitSuccess) << check.errors;
    const std::string on_stderr = c.warning.empty() ? "" : c.warning.substr(2);
    EXPECT_EQ(check.errors, on_stderr) << "--check";

    h.RunDays({0});
    EXPECT_EQ(h.errors(), on_stderr);
    const std::string tally_done = "* TALLY bulletin has been created\n";
    // The expected end of the log: the warning, then FIVES if it is wanted, then the closing line.
    // A "Snapshot" line or a begin line of a period bulletin would break the comparison.
    std::string after_tally = c.warning;
    if (!c.fives.fives.empty()) {
      after_tally += "* FIVES bulletin is now being written\n* FIVES bulletin has been created\n";
    }
    after_tally += "* VEXAL is terminating: Execution SUCCESSFULL\n";
    ASSERT_NE(h.block().find(tally_done), std::string::npos) << h.block();
    EXPECT_EQ(h.block().substr(h.block().find(tally_done) + tally_done.size()), after_tally);
    // The names are expected in sorted order, so fives.ans has to be put in between dregs.ans and
    // tally.ans.
    std::vector<std::string> files = {"apex.ans", "cfg", "dregs.ans"};
    if (!c.fives.fives.empty()) files.push_back("fives.ans");
    files.insert(files.end(), {"tally.ans", "users.dat", "vexal.log"});
    EXPECT_EQ(testing::FileNamesIn(h.dir().path()), files) << "no period bulletin, no snapshot";
  }
}

}  // namespace
}  // namespace vexal
