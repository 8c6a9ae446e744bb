#include "generator/periods/period_run.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "common/text_format.h"
#include "generator/bulletin_file.h"
#include "generator/fives/fives_writer.h"
#include "generator/lists/list_bulletin.h"
#include "generator/lists/list_writer.h"
#include "generator/periods/snapshot_dates.h"
#include "generator/text_out.h"

namespace vexal {

// The log lines of the period bulletins' bases and of their daily snapshots.
constexpr char kLogDamagedSnapshot[] = "* WARNING: damaged snapshot %s ignored\n";
constexpr char kLogUnreadableSnapshot[] = "* WARNING: snapshot %s can't be read (%s); ignored\n";
constexpr char kLogLaterSnapshot[] = "* WARNING: snapshot %s is dated after this run; ignored\n";
constexpr char kComparedWith[] = "compared with %s\n";
constexpr char kComparedWithReading[] = "compared with this run's reading\n";
constexpr char kSnapshotWritten[] = "* Snapshot %s written\n";
constexpr char kSnapshotRemoved[] = "Snapshot %s removed\n";
constexpr char kLogCantRemoveSnapshot[] = "* WARNING: Can't remove snapshot %s\n";

namespace {

/// Names are mostly far shorter than their field: the bytes of a name that the
/// day's snapshot is sized for.
constexpr std::size_t kTypicalNameBytes = 32;

/// The day, month and year of `date` as the bulletins print a date.
ClockReading ReadingOfDate(const CalendarDate& date) {
  ClockReading reading;
  reading.day = static_cast<int>(static_cast<unsigned>(date.day()));
  reading.month = static_cast<int>(static_cast<unsigned>(date.month()));
  reading.year = static_cast<int>(date.year());
  return reading;
}

/// The warning about `snapshot`, passed over, as the log has it.
std::string PassedOverWarning(const std::string& path, const std::optional<FileError>& refused) {
  return refused ? Format(kLogUnreadableSnapshot, path.c_str(), refused->Reason().c_str())
                 : Format(kLogDamagedSnapshot, path.c_str());
}

/// The snapshot that a run removes once the day's snapshot of `today` is
/// among `dates`: the oldest of those no longer needed, if any. One run
/// removes one snapshot at most, so that a clock far ahead for one run costs
/// one day of history, not the month.
std::optional<CalendarDate> SnapshotToRemove(std::vector<CalendarDate> dates,
                                             const CalendarDate& today) {
  if (!std::binary_search(dates.begin(), dates.end(), today)) {
    dates.insert(std::upper_bound(dates.begin(), dates.end(), today), today);
  }
  const std::vector<CalendarDate> old = DatesToRemove(dates, today);
  if (old.empty()) return std::nullopt;
  return old.front();
}

}  // namespace

const char* NoFolderWarning(const PeriodBlock& periods, const FivesBlock& fives) {
  if (!FieldText(periods.snapshotdir).empty()) return nullptr;
  const char* warning = nullptr;
  for (const BulletinKind* kind : AllBulletinKinds()) {
    if (!kind->period_days || kind->PathIn({}, periods, fives).empty()) continue;
    // The warning of WEEK and MONTH names them; once a FIVES bulletin of a
    // period is named too, it speaks of all period bulletins.
    if (kind == &kWeekFives || kind == &kMonthFives) return kLogNoFolderForPeriods;
    warning = kLogNoFolder;
  }
  return warning;
}

void WarnOfPeriodsWithoutFolder(const PeriodBlock& periods, const FivesBlock& fives, RunLog& log) {
  if (const char* warning = NoFolderWarning(periods, fives)) log.Warn("%s", warning);
}

std::optional<PeriodRun> PeriodRun::Start(SnapshotFolder folder, const PeriodRunSetup& setup,
                                          FileError& error) {
  std::optional<SnapshotListing> listing = folder.List(error);
  if (!listing) return std::nullopt;
  PeriodRun run(std::move(folder), setup);
  const CalendarDate today = DateOf(setup.start);
  std::vector<CalendarDate>& dates = listing->dates;
  const auto later = std::upper_bound(dates.begin(), dates.end(), today);
  run.later_.assign(later, dates.end());
  dates.erase(later, dates.end());
  run.listing_ = std::move(*listing);

  // Each snapshot that a period chooses is read once, however many choose
  // it; one that cannot be used is passed over by each period that chooses
  // it.
  struct Chosen {
    CalendarDate date;
    const Snapshot* snapshot;
    std::optional<FileError> refused;
  };
  std::vector<Chosen> read;
  auto read_once = [&](const CalendarDate& date) -> const Chosen& {
    for (const Chosen& chosen : read) {
      if (chosen.date == date) return chosen;
    }
    SnapshotRead got = run.folder_.Read(date, SnapshotNameWidth(setup.layout));
    const Snapshot* snapshot = nullptr;
    if (got.snapshot) snapshot = &run.bases_.emplace_back(std::move(*got.snapshot));
    return read.emplace_back(Chosen{date, snapshot, got.refused});
  };

  // One period for each length that a bulletin shows, in the order of the
  // bulletins that first show it.
  run.periods_.reserve(setup.bulletins.size());
  for (const BulletinKind* bulletin : setup.bulletins) {
    const int days = *bulletin->period_days;
    auto same_days = [&](const Period& p) { return p.days == days; };
    auto found = std::find_if(run.periods_.begin(), run.periods_.end(), same_days);
    Period* period = found != run.periods_.end() ? &*found : nullptr;
    if (period == nullptr) {
      std::vector<CalendarDate> left = run.listing_.dates;
      std::vector<PassedOver> passed_over;
      std::optional<CalendarDate> base_date;
      const Snapshot* base = nullptr;
      while ((base_date = BaseDate(left, today, days))) {
        const Chosen& chosen = read_once(*base_date);
        if (chosen.snapshot != nullptr) {
          base = chosen.snapshot;
          break;
        }
        passed_over.push_back({*base_date, chosen.refused});
        left.erase(std::find(left.begin(), left.end(), *base_date));
      }
      period = &run.periods_.emplace_back();
      period->days = days;
      period->base_date = base_date;
      period->passed_over = std::move(passed_over);
      if (base != nullptr) period->figures.emplace(*base);
    }
    if (bulletin->list_layout != nullptr) {
      period->list.emplace(setup.config);
    } else {
      period->fives.emplace();
    }
  }

  // The first reading of the day is the day's snapshot; a run that finds one,
  // even a damaged one, writes none.
  if (!std::binary_search(run.listing_.dates.begin(), run.listing_.dates.end(), today)) {
    run.day_snapshot_.emplace();
    run.day_snapshot_->Reserve(setup.records_now, setup.records_now * kTypicalNameBytes);
  }
  return run;
}

const PeriodRun::Period& PeriodRun::PeriodOf(int days) const {
  for (const Period& period : periods_) {
    if (period.days == days) return period;
  }
  std::abort();  // the precondition: a period that no bulletin of the setup shows
}

PeriodRun::Foreseen PeriodRun::Foresee() const {
  Foreseen foreseen;
  for (const BulletinKind* bulletin : bulletins_) {
    const Period& period = PeriodOf(*bulletin->period_days);
    for (const PassedOver& snapshot : period.passed_over) {
      foreseen.warnings.push_back(
          PassedOverWarning(folder_.PathOf(snapshot.date), snapshot.refused));
    }
    foreseen.bases.push_back(period.base_date ? folder_.PathOf(*period.base_date) : "");
  }
  for (const CalendarDate& date : later_) {
    foreseen.warnings.push_back(Format(kLogLaterSnapshot, folder_.PathOf(date).c_str()));
  }
  if (day_snapshot_) {
    if (std::optional<CalendarDate> old = SnapshotToRemove(listing_.dates, DateOf(start_))) {
      foreseen.removed = folder_.PathOf(*old);
    }
  }
  return foreseen;
}

std::optional<FailedWrite> PeriodRun::Write(OutputEntry& entry, const BulletinColors& colors,
                                            RunLog& log) {
  const BulletinKind& kind = *entry.bulletin;
  const Period& period = PeriodOf(*kind.period_days);
  for (const PassedOver& snapshot : period.passed_over) {
    log.Warn("%s", PassedOverWarning(folder_.PathOf(snapshot.date), snapshot.refused).c_str());
  }
  log.Milestone(kind.begins);
  if (!later_named_) {
    for (const CalendarDate& date : later_) {
      log.Warn(kLogLaterSnapshot, folder_.PathOf(date).c_str());
    }
    later_named_ = true;
  }
  if (period.base_date) {
    log.text().Printf(kComparedWith, folder_.PathOf(*period.base_date).c_str());
  } else {
    log.text().Write(kComparedWithReading);
  }
  const PeriodTotals totals = {.active_users = period.active_users,
                               .since = ReadingOfDate(period.base_date.value_or(DateOf(start_))),
                               .when = start_};
  FileError error;
  if (!WriteWhole(
          *entry.file,
          [&](TextOut& out) {
            if (kind.list_layout != nullptr) {
              BuildPeriodList(period.list->selection(), *kind.list_layout, totals,
                              {*config_, colors, out, log.text(), layout_});
            } else {
              WriteFivesBulletin(out, kind, colors, totals, *period.fives);
            }
          },
          error)) {
    return FailedWrite{entry.path, error};
  }
  log.Milestone(kind.done);
  return std::nullopt;
}

std::optional<FailedWrite> PeriodRun::KeepTheDaysSnapshot(RunLog& log) {
  if (!day_snapshot_) return std::nullopt;
  const CalendarDate today = DateOf(start_);
  const std::string path = folder_.PathOf(today);
  FileError error;
  if (!folder_.Write(today, day_snapshot_->file_bytes(), error)) return FailedWrite{path, error};
  log.text().Printf(kSnapshotWritten, path.c_str());
  log.Flush();
  if (std::optional<CalendarDate> old = SnapshotToRemove(listing_.dates, today)) {
    if (folder_.Remove(*old)) {
      log.text().Printf(kSnapshotRemoved, folder_.PathOf(*old).c_str());
    } else {
      log.Warn(kLogCantRemoveSnapshot, folder_.PathOf(*old).c_str());
    }
  }
  return std::nullopt;
}

}  // namespace vexal
