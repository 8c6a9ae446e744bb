#include "generator/periods/snapshot_dates.h"

#include <algorithm>

#include "common/text_format.h"

namespace vexal {
namespace {

constexpr char kFileNameFormat[] = "%04d-%02u-%02u.snapshot";
constexpr std::string_view kFileNameEnd = ".snapshot";
constexpr std::size_t kFileNameSize = 10 + kFileNameEnd.size();

/// The number held by the decimal digits `text`, or nullopt when any byte is
/// not a digit.
std::optional<int> DigitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

CalendarDate DateOf(const ClockReading& reading) {
  return CalendarDate{std::chrono::year{reading.year},
                      std::chrono::month{static_cast<unsigned>(reading.month)},
                      std::chrono::day{static_cast<unsigned>(reading.day)}};
}

CalendarDate DaysBefore(const CalendarDate& date, int days) {
  return CalendarDate{std::chrono::sys_days{date} - std::chrono::days{days}};
}

std::string SnapshotFileName(const CalendarDate& date) {
  return Format(kFileNameFormat, static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
}

std::optional<CalendarDate> DateOfSnapshotFileName(std::string_view file_name) {
  if (file_name.size() != kFileNameSize || file_name[4] != '-' || file_name[7] != '-' ||
      file_name.substr(10) != kFileNameEnd) {
    return std::nullopt;
  }
  const std::optional<int> year = DigitsValue(file_name.substr(0, 4));
  const std::optional<int> month = DigitsValue(file_name.substr(5, 2));
  const std::optional<int> day = DigitsValue(file_name.substr(8, 2));
  // The calendar has no year 0 (1 BC is followed by AD 1).
  if (!year || *year == 0 || !month || !day) return std::nullopt;
  const CalendarDate date{std::chrono::year{*year},
                          std::chrono::month{static_cast<unsigned>(*month)},
                          std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::optional<CalendarDate> BaseDate(std::span<const CalendarDate> dates,
                                     const CalendarDate& run_date, int period_days) {
  const CalendarDate period_start = DaysBefore(run_date, period_days);
  // The first date after the period's start: the one before it, if any, is
  // the newest dated at the start or earlier.
  auto after_start = std::upper_bound(dates.begin(), dates.end(), period_start);
  if (after_start != dates.begin()) return *std::prev(after_start);
  if (!dates.empty() && dates.front() <= run_date) return dates.front();
  return std::nullopt;
}

std::vector<CalendarDate> DatesToRemove(std::span<const CalendarDate> dates,
                                        const CalendarDate& run_date) {
  const CalendarDate keep_from = DaysBefore(run_date, kKeptDays);
  auto after_kept = std::upper_bound(dates.begin(), dates.end(), keep_from);
  if (after_kept == dates.begin()) return {};
  // The dates before the newest one at keep_from or earlier.
  return std::vector<CalendarDate>(dates.begin(), std::prev(after_kept));
}

}  // namespace vexal
