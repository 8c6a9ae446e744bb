#include "generator/period_bulletins.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "generator/bulletin_file.h"
#include "generator/list_writer.h"
#include "generator/period_figures.h"
#include "generator/period_list.h"
#include "generator/snapshot_dates.h"
#include "generator/text_out.h"

namespace vexal {

// The log lines of the period bulletins and of their daily snapshots.
constexpr char kWeekBegins[] = "* WEEK bulletin is now being written\n";
constexpr char kWeekDone[] = "* WEEK bulletin has been created\n";
constexpr char kMonthBegins[] = "* MONTH bulletin is now being written\n";
constexpr char kMonthDone[] = "* MONTH bulletin has been created\n";
constexpr char kLogDamagedSnapshot[] = "* WARNING: damaged snapshot %s ignored\n";
constexpr char kComparedWith[] = "compared with %s\n";
constexpr char kComparedWithReading[] = "compared with this run's reading\n";
constexpr char kSnapshotWritten[] = "* Snapshot %s written\n";
constexpr char kSnapshotRemoved[] = "Snapshot %s removed\n";
constexpr char kLogCantRemoveSnapshot[] = "* WARNING: Can't remove snapshot %s\n";

/// The two period bulletins, in the order the run writes them.
struct PeriodKind {
  const char* name;
  const ListLayout* layout;
  int days;            // the period
  const char* begins;  // the milestone lines before and after the list
  const char* done;
  PathField PeriodBlock::*path;
};

namespace {

constexpr PeriodKind kPeriodKinds[] = {
    {"WEEK", &kWeekLayout, kWeekDays, kWeekBegins, kWeekDone, &PeriodBlock::weeklistfile},
    {"MONTH", &kMonthLayout, kMonthDays, kMonthBegins, kMonthDone, &PeriodBlock::monthlistfile},
};

/// The base of a period list: a snapshot and its date, or none when the list
/// compares the run's reading with itself.
struct PeriodBase {
  std::optional<CalendarDate> date;
  std::optional<Snapshot> snapshot;
};

/// Chooses the base of a period of `days` days from `dates`, the snapshots of
/// the folder. A damaged snapshot is passed over with a warning and the choice
/// made again without it. The snapshot is read into `buffer`, whose memory it
/// then holds.
PeriodBase ChooseBase(const SnapshotFolder& folder, std::vector<CalendarDate> dates,
                      const CalendarDate& today, int days, UserrecLayout layout,
                      std::string& buffer, RunLog& log) {
  while (std::optional<CalendarDate> date = BaseDate(dates, today, days)) {
    if (folder.Read(*date, buffer)) {
      std::optional<Snapshot> snapshot =
          Snapshot::Parse(std::move(buffer), SnapshotNameWidth(layout));
      if (snapshot) return {date, std::move(snapshot)};
    }
    log.Warn(kLogDamagedSnapshot, folder.PathOf(*date).c_str());
    dates.erase(std::find(dates.begin(), dates.end(), *date));
  }
  return {};
}

/// The day, month and year of `date` as the bulletins print a date.
ClockReading ReadingOfDate(const CalendarDate& date) {
  ClockReading reading;
  reading.day = static_cast<int>(static_cast<unsigned>(date.day()));
  reading.month = static_cast<int>(static_cast<unsigned>(date.month()));
  reading.year = static_cast<int>(date.year());
  return reading;
}

}  // namespace

std::vector<PeriodBulletin> PeriodBulletinsOf(const PeriodBlock& block) {
  std::vector<PeriodBulletin> bulletins;
  bulletins.reserve(std::size(kPeriodKinds));
  for (const PeriodKind& kind : kPeriodKinds) {
    std::string path(FieldText(block.*kind.path));
    if (!path.empty()) bulletins.push_back({&kind, kind.name, std::move(path)});
  }
  return bulletins;
}

std::optional<FailedWrite> WritePeriodBulletins(const Snapshot& reading, UserrecLayout layout,
                                                const SnapshotFolder& folder,
                                                std::span<PeriodBulletin> bulletins,
                                                const Confrec& config, const BulletinColors& colors,
                                                const ClockReading& start, RunLog& log) {
  const CalendarDate today = DateOf(start);
  std::vector<CalendarDate> dates = folder.List();
  // One buffer holds each list's base in turn: a snapshot of a large board
  // is a megabyte or more, and fresh memory costs more than the reading.
  std::string buffer;

  for (PeriodBulletin& bulletin : bulletins) {
    const PeriodKind& kind = *bulletin.kind;
    PeriodBase base = ChooseBase(folder, dates, today, kind.days, layout, buffer, log);
    log.Milestone(kind.begins);
    if (base.date) {
      log.text().Printf(kComparedWith, folder.PathOf(*base.date).c_str());
    } else {
      log.text().Write(kComparedWithReading);
    }
    const PeriodFigures period(reading, base.snapshot ? *base.snapshot : reading);
    const ClockReading since = ReadingOfDate(base.date.value_or(today));
    {
      FileError error;
      UniqueFd fd = bulletin.file->Writer(error);
      if (!fd) return FailedWrite{bulletin.path, error};
      BulletinFile file(std::move(fd));
      TextOut out(file);
      WritePeriodBulletin(reading, period, *kind.layout, config, colors, since, start, layout, out,
                          log.text());
      if (!file.Close()) return FailedWrite{bulletin.path, file.error()};
      if (!bulletin.file->Replace(error)) return FailedWrite{bulletin.path, error};
    }
    log.Milestone(kind.done);
    if (base.snapshot) buffer = std::move(*base.snapshot).ReleaseBytes();
  }

  // The first reading of the day is the day's snapshot; a run that finds one,
  // even a damaged one, writes and removes nothing.
  if (std::binary_search(dates.begin(), dates.end(), today)) return std::nullopt;
  const std::string path = folder.PathOf(today);
  FileError error;
  if (!folder.Write(today, reading.file_bytes(), error)) return FailedWrite{path, error};
  log.text().Printf(kSnapshotWritten, path.c_str());
  log.Flush();
  dates.insert(std::upper_bound(dates.begin(), dates.end(), today), today);
  for (const CalendarDate& date : DatesToRemove(dates, today)) {
    if (folder.Remove(date)) {
      log.text().Printf(kSnapshotRemoved, folder.PathOf(date).c_str());
    } else {
      log.Warn(kLogCantRemoveSnapshot, folder.PathOf(date).c_str());
    }
  }
  return std::nullopt;
}

}  // namespace vexal
