// Runs with the WEEK and MONTH bulletins, day by day under a set clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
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
  return DaysBefore(CalendarDate{std::chrono::year{2027}, std::chrono::March, std::chrono::day{1}},
                    -k);
}

/// The file name of day k's snapshot, "YYYY-MM-DD.snapshot".
std::string SnapshotName(int k) {
  const CalendarDate d = Day(k);
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02u-%02u.snapshot", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return name;
}

/// "D.M.YYYY" of day k, as the bulletins print a date.
std::string Printed(int k) {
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
/// 04.30. `userstoshow` is 10 and every call is one point.
class History {
 public:
  explicit History(std::uint16_t record_size = 239)
      : config_(testing::PlainConfig(dir_.path(), 10)),
        paths_{dir_.File("week.ans"), dir_.File("month.ans"), dir_.File("snapshots")} {
    SetFieldText(config_.excluded[0], "Sysop");
    for (std::size_t i = 1; i < kExcludedSlots; ++i) SetFieldText(config_.excluded[i], "-");
    WriteConfig(record_size);
  }

  const testing::TempDir& dir() const { return dir_; }
  Confrec& config() { return config_; }
  testing::PeriodPaths& paths() { return paths_; }
  std::string SnapshotPath(int k) const { return paths_.snapshots + "/" + SnapshotName(k); }

  void WriteConfig(std::uint16_t record_size = 239) {
    testing::WriteFile(dir_.File("cfg"),
                       testing::EncodeConfigWithPeriods(config_, paths_, record_size));
  }
  void SetUsers(std::initializer_list<User> users) {
    testing::WriteFile(dir_.File("users.dat"), testing::UserFile(users));
  }
  void SetCurrentUsers(std::initializer_list<testing::CurrentUser> accounts) {
    testing::WriteFile(dir_.File("users.dat"), testing::CurrentUserFile(accounts));
  }

  /// Runs on day k. Returns the exit code; the console, standard error and
  /// the run's log block (with "\n" line ends) are kept.
  int RunOn(int k) {
    const CalendarDate d = Day(k);
    testing::RecordedPlatform run(dir_.File("vexal.log"),
                                  ClockReading{static_cast<int>(static_cast<unsigned>(d.day())),
                                               static_cast<int>(static_cast<unsigned>(d.month())),
                                               static_cast<int>(d.year()), 4, 30});
    const std::vector<std::string> args = {dir_.File("cfg")};
    const int code = RunGenerator(args, run.platform);
    console_ = run.console;
    errors_ = run.errors;
    const std::string log = Unix(testing::ReadFile(dir_.File("vexal.log")).value_or(""));
    block_ = log.substr(log.rfind("--------------------  "));
    return code;
  }

  /// Runs on each day of `days` in turn; every run must succeed.
  void RunDays(std::initializer_list<int> days) {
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
  testing::TempDir dir_;
  Confrec config_;
  testing::PeriodPaths paths_;
  std::string console_;
  std::string errors_;
  std::string block_;
};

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
  ASSERT_NE(block.find(tally_done), std::string::npos) << block;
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
  ASSERT_NE(apex.find(apex_totals), std::string::npos) << apex;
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
    const std::size_t start = bulletin.find("\r\n") + 2;
    const std::string title =
        testing::Plain(bulletin.substr(start, bulletin.find("\r\n", start) - start));
    EXPECT_NE(title.find(" v1.0beta "), std::string::npos) << name << ": " << title;
    EXPECT_LE(title.size(), 79u) << name << ": " << title;
  }
}

struct HistoryDay {
  int day;
  std::vector<User> users;
};

struct HistoryCase {
  const char* what;
  std::vector<HistoryDay> days;  // the user file of each run, in run order
  int week_since;                // the day each list compares the last run with
  std::vector<std::string> week_rows;
  int month_since;
  std::vector<std::string> month_rows;
  int active_in_week;
};

User Calls(const char* name, std::uint32_t calls) { return testing::UserWithCalls(name, calls); }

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
    History h;
    for (const HistoryDay& day : c.days) {
      testing::WriteFile(h.dir().File("users.dat"), testing::UserFile(day.users));
      h.RunDays({day.day});
    }
    const int today = c.days.back().day;
    const std::string updated = "    Last updated: " + Printed(today) + ", 04.30";
    EXPECT_EQ(RowsOf(h.Week()), c.week_rows);
    EXPECT_EQ(TotalsOf(h.Week()), "Active users: " + std::to_string(c.active_in_week) +
                                      "    Since: " + Printed(c.week_since) + updated);
    EXPECT_EQ(RowsOf(h.Month()), c.month_rows);
    EXPECT_EQ(TotalsOf(h.Month()).substr(0, TotalsOf(h.Month()).find("    Last")),
              "Active users: " + std::to_string(c.active_in_week) +
                  "    Since: " + Printed(c.month_since));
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
  h.SetCurrentUsers({{Calls("Ann", 8)}, {.user = Calls("Kim", 20), .state = 2}});
  h.RunDays({1});

  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 3 0 0 0 0 0 3"});
  const std::string bytes = testing::ReadFile(h.SnapshotPath(1)).value();
  const std::optional<Snapshot> day1 = Snapshot::Parse(bytes, kCurrentUsernameWidth);
  ASSERT_TRUE(day1);
  ASSERT_EQ(day1->size(), 1u);
  EXPECT_EQ(day1->Entries()[0].name, "Ann");
}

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
    h.SetUsers({Calls("Ann", static_cast<std::uint32_t>(k))});
    h.RunDays({k});
  }
  std::vector<std::string> kept;
  for (int k = 9; k < 40; ++k) kept.push_back(SnapshotName(k));
  EXPECT_EQ(h.Snapshots(), kept);
  EXPECT_NE(h.block().find("* Snapshot " + h.SnapshotPath(39) + " written\nSnapshot " +
                           h.SnapshotPath(8) + " removed\n* VEXAL is terminating"),
            std::string::npos)
      << h.block();
  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 7 0 0 0 0 0 7"});
  EXPECT_EQ(RowsOf(h.Month()), std::vector<std::string>{"Ann 30 0 0 0 0 0 30"});
}

TEST(PeriodRun, ARunRemovesTheOldestSnapshotDueAndTemporaryFilesOfKilledRuns) {
  History h;
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0, 1, 2});
  testing::WriteFile(h.paths().snapshots + "/notes.txt", "mine");
  const std::string left = "2027-02-26.snapshot.77.tmp";
  const std::string running = ".2027-02-26.snapshot.vexal-" + std::to_string(::getpid());
  testing::WriteFile(h.paths().snapshots + "/" + left, "left by a killed run");
  testing::WriteFile(h.paths().snapshots + "/" + running, "being written");
  // Locked by its writer, which goes on.
  UniqueFd writer(::open((h.paths().snapshots + "/" + running).c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
  // Days 0 and 1 are both older than the newest snapshot 30 days back, day 2;
  // each run removes only the oldest of them.
  h.RunDays({40});
  EXPECT_NE(h.block().find("* Snapshot " + h.SnapshotPath(40) + " written\nSnapshot " +
                           h.SnapshotPath(0) + " removed\n* VEXAL is terminating"),
            std::string::npos)
      << h.block();
  EXPECT_EQ(h.Snapshots(),
            (std::vector<std::string>{running, "2027-03-02.snapshot", "2027-03-03.snapshot",
                                      "2027-04-10.snapshot", "notes.txt"}));
  h.RunDays({41});
  EXPECT_NE(h.block().find("Snapshot " + h.SnapshotPath(1) + " removed\n* VEXAL is terminating"),
            std::string::npos)
      << h.block();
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
  EXPECT_EQ(testing::ReadFile(h.SnapshotPath(0)), first);
  EXPECT_EQ(h.block().find("Snapshot"), std::string::npos) << "nothing written or removed";
  EXPECT_EQ(RowsOf(h.Week()), std::vector<std::string>{"Ann 3 0 0 0 0 0 3"});
  EXPECT_NE(h.block().find("compared with " + h.SnapshotPath(0) + "\n"), std::string::npos);
}

TEST(PeriodRun, ADamagedBaseIsPassedOverByEachListThatChoosesIt) {
  History h;
  h.SetUsers({Calls("Ann", 1)});
  h.RunDays({0});
  h.SetUsers({Calls("Ann", 3)});
  h.RunDays({1});
  testing::WriteFile(h.SnapshotPath(0), "VXS1\x05");
  h.SetUsers({Calls("Ann", 10)});
  h.RunDays({2});

  const std::string warning = "* WARNING: damaged snapshot " + h.SnapshotPath(0) + " ignored\n";
  for (const char* list : {"* WEEK bulletin", "* MONTH bulletin"}) {
    EXPECT_NE(h.block().find(warning + list + " is now being written\ncompared with " +
                             h.SnapshotPath(1) + "\n"),
              std::string::npos)
        << list << "\n"
        << h.block();
  }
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
  EXPECT_EQ(testing::ReadFile(h.SnapshotPath(0)), "damaged");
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
  h.RunDays({-5});
  std::string warnings;
  for (const char* name : {"2027-03-01.snapshot", "2027-03-02.snapshot", "2027-03-03.snapshot"}) {
    warnings += "* WARNING: snapshot " + h.paths().snapshots + "/" + name +
                " is dated after this run; ignored\n";
  }
  EXPECT_NE(h.block().find("* WEEK bulletin is now being written\n" + warnings +
                           "compared with this run's reading\n"),
            std::string::npos)
      << h.block();
  EXPECT_NE(h.block().find("* MONTH bulletin is now being written\n"
                           "compared with this run's reading\n"),
            std::string::npos)
      << "once, after the first list's begin line\n"
      << h.block();
  std::string on_stderr = warnings;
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
  EXPECT_EQ(h.Snapshots(),
            (std::vector<std::string>{"2027-03-01.snapshot", "2027-03-02.snapshot",
                                      "2027-03-03.snapshot", "2027-09-17.snapshot"}));
  h.SetUsers({Calls("Ann", 20)});
  h.RunDays({3});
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
  EXPECT_EQ(h.block().find("WEEK"), std::string::npos) << h.block();
  EXPECT_NE(h.block().find("* MONTH bulletin has been created\n* Snapshot "), std::string::npos);
}

TEST(PeriodRun, WithoutFolderOrBulletinsARunIsWhatItWasBeforeTheBlock) {
  const struct {
    const char* what;
    bool week, month, folder;
  } cases[] = {
      {"no folder", true, true, false},
      {"no bulletin", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    History with_block;
    if (!c.week) with_block.paths().week.clear();
    if (!c.month) with_block.paths().month.clear();
    if (!c.folder) with_block.paths().snapshots.clear();
    with_block.WriteConfig();
    with_block.SetUsers({Calls("Ann", 1), Calls("Bob", 2)});
    with_block.RunDays({0});

    History without;
    SetFieldText(without.config().excluded[0], "Sysop");
    testing::WriteFile(without.dir().File("cfg"), testing::EncodeConfig(without.config()));
    without.SetUsers({Calls("Ann", 1), Calls("Bob", 2)});
    without.RunDays({0});

    for (const char* file : {"apex.ans", "dregs.ans", "tally.ans"}) {
      EXPECT_EQ(testing::ReadFile(with_block.dir().File(file)),
                testing::ReadFile(without.dir().File(file)))
          << file;
    }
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
    expected.insert(expected.find(tally_done) + tally_done.size(), warning);
    EXPECT_EQ(normalized(with_block), expected);
    EXPECT_EQ(with_block.errors(), warning.substr(warning.empty() ? 0 : 2));
    EXPECT_EQ(testing::FileNamesIn(with_block.dir().path()),
              (std::vector<std::string>{"apex.ans", "cfg", "dregs.ans", "tally.ans", "users.dat",
                                        "vexal.log"}));
  }
}

}  // namespace
}  // namespace vexal
