/*
 * Checks how dates become snapshot file names and back, and how one date is picked from a list as
 * the base of a period or several are marked for removal. Nothing here touches the disk: dates and
 * names go in and come out. The base and removal cases share one run date and take their lists
 * oldest first. The two rules fit together: the snapshot that would be the base for 30 days is the
 * one that removal keeps.
 */
#include "generator/periods/snapshot_dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexal {
namespace {

using namespace std::chrono_literals;

/// The run's date of every case below, and dates counted back from it.
const CalendarDate kRunDate = CalendarDate{2027y / 3 / 10};
// Back(7) is 2027-03-03 and Back(30) is 2027-02-08. It relies on DaysBefore, so the test of that
// function with dates written out is what anchors the cases built on this helper.
CalendarDate Back(int days) { return DaysBefore(kRunDate, days); }

TEST(SnapshotDates, FileNamesAreExactlyARealCalendarDate) {
  EXPECT_EQ(SnapshotFileName(CalendarDate{2027y / 3 / 5}), "2027-03-05.snapshot");
  EXPECT_EQ(DateOfSnapshotFileName("2027-03-05.snapshot"), CalendarDate{2027y / 3 / 5});
  EXPECT_EQ(DateOfSnapshotFileName("2028-02-29.snapshot"), CalendarDate{2028y / 2 / 29});
  EXPECT_EQ(DateOfSnapshotFileName("2000-02-29.snapshot"), CalendarDate{2000y / 2 / 29});
  for (const char* name : {
           "2027-02-29.snapshot",           // not a leap year
           "1900-02-29.snapshot",           // nor is 1900
           "2027-04-31.snapshot",           // April has 30 days
           "2027-13-01.snapshot",           // no 13th month
           "2027-00-10.snapshot",           // no month 0
           "2027-01-00.snapshot",           // no day 0
           "0000-03-01.snapshot",           // no year 0: 1 BC is followed by AD 1
           "2027-1-05.snapshot",            // two digits each
           "2027-01-5.snapshot",            //
           "+027-01-05.snapshot",           // digits only
           "2027-01-05.snapshot~",          // nothing after the name
           "2027-01-05.Snapshot",           //
           "2027-01-05.snapshot.4711.tmp",  // a snapshot being written
           "2027_01_05.snapshot",           //
           "",
       }) {
    EXPECT_EQ(DateOfSnapshotFileName(name), std::nullopt) << name;
  }
}

TEST(SnapshotDates, DaysBeforeCrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(DaysBefore(CalendarDate{2027y / 3 / 1}, 1), CalendarDate{2027y / 2 / 28});
  EXPECT_EQ(DaysBefore(CalendarDate{2028y / 3 / 1}, 1), CalendarDate{2028y / 2 / 29});
  // Five days back from 5 January is 31 December of the year before, and two more give the 29th.
  EXPECT_EQ(DaysBefore(CalendarDate{2027y / 1 / 5}, 7), CalendarDate{2026y / 12 / 29});
  EXPECT_EQ(DaysBefore(CalendarDate{2027y / 3 / 10}, 30), CalendarDate{2027y / 2 / 8});
}

TEST(SnapshotDates, BaseIsTheNewestAtThePeriodStartElseTheOldestUpToTheRunDate) {
  struct Case {
    const char* what;
    std::vector<CalendarDate> dates;
    int period;
    std::optional<CalendarDate> base;
  } cases[] = {
      {"no snapshot", {}, 7, std::nullopt},
      {"only today's", {kRunDate}, 7, kRunDate},
      {"3 days: the oldest", {Back(2), Back(1), kRunDate}, 7, Back(2)},
      {"exactly 7 days back", {Back(8), Back(7), Back(6), kRunDate}, 7, Back(7)},
      {"a gap before the start", {Back(9), Back(6), kRunDate}, 7, Back(9)},
      {"month of a week's history", {Back(7), Back(1)}, 30, Back(7)},
      {"month at 30 days", {Back(31), Back(30), Back(29)}, 30, Back(30)},
      {"only dates after the run's", {CalendarDate{2027y / 3 / 11}}, 7, std::nullopt},
      {"a later date is never the base", {Back(1), CalendarDate{2027y / 3 / 12}}, 7, Back(1)},
  };
  // With a period of 7 the start is Back(7). Given Back(9), Back(6) and the run date, only Back(9)
  // is at or before the start, so it wins although the span becomes 9 days. Given Back(2) and
  // later, nothing is that old and the oldest is taken.
  for (const Case& c : cases) {
    EXPECT_EQ(BaseDate(c.dates, kRunDate, c.period), c.base) << c.what;
  }
}

TEST(SnapshotDates, RemovesWhatIsOlderThanTheNewestAtThirtyDaysOldestFirst) {
  struct Case {
    const char* what;
    std::vector<CalendarDate> dates;
    std::vector<CalendarDate> removed;
  } cases[] = {
      {"nothing", {}, {}},
      {"29 days of history", {Back(29), Back(1), kRunDate}, {}},
      {"30 days back is kept alone", {Back(30), Back(29), kRunDate}, {}},
      {"older than the one at 30", {Back(40), Back(31), Back(30), kRunDate}, {Back(40), Back(31)}},
      {"the newest at 30 or more is 33", {Back(35), Back(33), Back(20), kRunDate}, {Back(35)}},
      {"later dates stay", {Back(45), Back(31), CalendarDate{2027y / 4 / 1}}, {Back(45)}},
  };
  // For Back(35), Back(33) and Back(20), the newest that is at least 30 days old is Back(33). It
  // stays as the base for a month, and only Back(35), which it supersedes, goes.
  for (const Case& c : cases) {
    EXPECT_EQ(DatesToRemove(c.dates, kRunDate), c.removed) << c.what;
  }
}

}  // namespace
}  // namespace vexal
