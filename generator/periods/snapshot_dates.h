// The dates of the daily snapshots and the rules that work on them alone. A
// snapshot's file is named by the date of the run that wrote it,
// "YYYY-MM-DD.snapshot"; only names of exactly that form with a real calendar
// date are snapshots. Which snapshot a period list compares with, and which
// snapshots a run removes, follow from the dates of the file names and the
// run's date.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generator/clock.h"

namespace vexal {

using CalendarDate = std::chrono::year_month_day;

/// The periods of the two period lists, in days.
inline constexpr int kWeekDays = 7;
inline constexpr int kMonthDays = 30;
/// A run keeps the newest snapshot dated this many days or more before its
/// date, and every newer one: enough for the longer period.
inline constexpr int kKeptDays = kMonthDays;

/// The date of a clock reading.
CalendarDate DateOf(const ClockReading& reading);

/// `date` moved back by `days` days.
CalendarDate DaysBefore(const CalendarDate& date, int days);

/// "YYYY-MM-DD.snapshot".
std::string SnapshotFileName(const CalendarDate& date);

/// The date that names a snapshot file, or nullopt when `file_name` is not
/// exactly "YYYY-MM-DD.snapshot" with a real calendar date (so that
/// "2027-02-29.snapshot", "0000-03-01.snapshot" and "2027-1-05.snapshot" are
/// not snapshots).
std::optional<CalendarDate> DateOfSnapshotFileName(std::string_view file_name);

/// The snapshot a period of `period_days` days ending at `run_date` compares
/// with, from `dates` (ascending): the newest dated `period_days` days or more
/// before the run's date, or else the oldest dated on the run's date or before.
/// Returns nullopt when every date is after the run's date, or there is none.
std::optional<CalendarDate> BaseDate(std::span<const CalendarDate> dates,
                                     const CalendarDate& run_date, int period_days);

/// The snapshots that a run on `run_date` removes from `dates` (ascending),
/// oldest first: those dated before the newest one dated kKeptDays days or
/// more before the run's date.
std::vector<CalendarDate> DatesToRemove(std::span<const CalendarDate> dates,
                                        const CalendarDate& run_date);

}  // namespace vexal
