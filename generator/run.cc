#include "generator/run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "common/confrec.h"
#include "common/info_option.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/text_format.h"
#include "common/version.h"
#include "generator/board_reading.h"
#include "generator/bulletin_colors.h"
#include "generator/bulletin_file.h"
#include "generator/file_open.h"
#include "generator/input_files.h"
#include "generator/list_bulletin.h"
#include "generator/list_writer.h"
#include "generator/period_figures.h"
#include "generator/period_list.h"
#include "generator/run_log.h"
#include "generator/snapshot.h"
#include "generator/snapshot_dates.h"
#include "generator/snapshot_folder.h"
#include "generator/tally.h"
#include "generator/text_out.h"
#include "generator/user_scan.h"

namespace vexal {
namespace {

// The texts of the run log and the console. Some carry old spelling mistakes
// ("bulleting", "SUCCESSFULL", "USAGE: APEX"); they are kept as they are
// because boards and their scripts already look for these exact lines.
constexpr char kBanner[] = "--------------------  %d.%d.%d, %02d.%02d  -------------------\n";
constexpr char kVersionLine[] = "* VEXAL version %s execution began\n";
constexpr char kApexBegins[] = "* APEX bulletin is now being written\n";
constexpr char kApexDone[] = "* APEX bulletin has been created\n";
constexpr char kDregsBegins[] = "* DREGS bulleting is now being written\n";
constexpr char kDregsDone[] = "* DREGS bulletin has been created\n";
constexpr char kTallyBegins[] = "* TALLY bulletin is now being written\n";
constexpr char kTallyDone[] = "* TALLY bulletin has been created\n";
constexpr char kSuccess[] = "* VEXAL is terminating: Execution SUCCESSFULL\n";

// What --help and --version print; neither reads the clock or touches a file.
// The usage line also follows the refusal of an unknown option.
constexpr char kUsage[] = "Usage: vexal CFGFILE\n";
constexpr char kHelpAfterUsage[] =
    "Writes the APEX, DREGS and TALLY bulletins of a BBBS board from its user\n"
    "file, as the configuration file CFGFILE (made with vexalcfg) says.\n"
    "Each run appends a block to vexal.log in the directory of the vexal\n"
    "executable. A successful run prints nothing.\n"
    "Exit codes: 0 all three bulletins were written; 99 any failure (the\n"
    "console shows the message, the log its error line).\n"
    "  --help     show this text\n"
    "  --version  show the program's name and version\n"
    "More in the manual page: man vexal\n";
constexpr char kVersionInfo[] = "vexal %s\n";
constexpr char kProgram[] = "vexal";

constexpr char kConsoleLogOpen[] = "Can't open file %s for at!\n";
constexpr char kConsoleNoArgs[] = "Error: Not enough parameters!\nUSAGE: APEX <cfgfile>\n";
constexpr char kLogNoArgs[] = "* ERROR: Not enough parameters!\n";
constexpr char kConsoleConfigOpen[] = "Can't open file %s for rb!\n";
constexpr char kLogConfigOpen[] = "* ERROR: Can't open file %s for binary read!\n";
constexpr char kConsoleConfigRead[] = "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n";
constexpr char kLogConfigRead[] = "* ERROR: Can't read configuration file %s!\n";
constexpr char kConsoleRecordSize[] = "FATAL ERROR: UNKNOWN USER RECORD SIZE %u IN %s!!!\n";
constexpr char kLogRecordSize[] = "* ERROR: Unknown user record size %u in %s!\n";
constexpr char kConsoleUserOpen[] = "FATAL ERROR: CAN'T OPEN BBBS USER FILE %s!!!\n";
constexpr char kLogUserOpen[] = "* ERROR: Can't open BBBS user file %s for binary read!\n";
constexpr char kConsoleBulletinOpen[] = "Can't open file %s for writing!\n";
constexpr char kLogBulletinOpen[] = "* ERROR: Can't open file %s for text write!\n";
// The one error line without "* ERROR: " in front, unlike its APEX and DREGS
// neighbours: kept, because scripts that watch the log already match it.
constexpr char kLogTallyOpen[] = "Can't open file %s for text write!\n";
constexpr char kLogOtherRecordSize[] =
    "* WARNING: %s holds %d-byte records, not %d-byte ones; set the record size with key N of "
    "vexalcfg\n";
constexpr char kConsoleWrite[] = "Can't write file %s!\n";
constexpr char kLogWrite[] = "* ERROR: Can't write file %s!\n";
// On standard error after a failure whose reason the system gave: the path and
// that reason.
constexpr char kReason[] = "vexal: %s: %s\n";

// The texts of the period bulletins and of their daily snapshots.
constexpr char kConsoleFolderOpen[] = "Can't open folder %s!\n";
constexpr char kLogFolderOpen[] = "* ERROR: Can't open snapshot folder %s!\n";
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

/// A failed run: its console text, its log line (empty when there is none)
/// and its line for standard error (empty when the system gave no reason).
struct Failure {
  std::string console;
  std::string log;
  std::string reason;
};

/// The failure whose console text and log line are `console_format` and
/// `log_format` applied to the same arguments.
Failure FailureOf(const char* console_format, const char* log_format, ...)
    __attribute__((format(printf, 1, 3), format(printf, 2, 3)));

Failure FailureOf(const char* console_format, const char* log_format, ...) {
  Failure f;
  va_list args;
  va_start(args, log_format);
  va_list again;
  va_copy(again, args);
  AppendFormatV(f.console, console_format, args);
  AppendFormatV(f.log, log_format, again);
  va_end(again);
  va_end(args);
  return f;
}

/// The failure of the file at `path`, named by both formats, that the system
/// refused for `error`.
Failure FileFailure(const char* console_format, const char* log_format, const std::string& path,
                    const FileError& error) {
  Failure f = FailureOf(console_format, log_format, path.c_str());
  AppendFormat(f.reason, kReason, path.c_str(), error.Reason().c_str());
  return f;
}

/// Names are mostly far shorter than their field: the bytes of a name that a
/// snapshot is sized for.
constexpr std::size_t kTypicalNameBytes = 32;

/// The two period bulletins, in the order the run writes them.
struct PeriodKind {
  const ListLayout* layout;
  int days;            // the period
  const char* begins;  // the milestone lines before and after the list
  const char* done;
  PathField PeriodBlock::*path;
};

constexpr PeriodKind kPeriodKinds[] = {
    {&kWeekLayout, kWeekDays, kWeekBegins, kWeekDone, &PeriodBlock::weeklistfile},
    {&kMonthLayout, kMonthDays, kMonthBegins, kMonthDone, &PeriodBlock::monthlistfile},
};

/// A period bulletin that the run makes: held (opened and locked) with the
/// other bulletins, then emptied and written after TALLY.
struct PeriodBulletin {
  const PeriodKind* kind;
  std::string path;
  std::optional<HeldBulletin> held;
  UniqueFd fd;
};

/// The base of a period list: a snapshot and its date, or none when the list
/// compares the run's reading with itself.
struct PeriodBase {
  std::optional<CalendarDate> date;
  std::optional<Snapshot> snapshot;
};

/// Chooses the base of a period of `days` days from `dates`, the snapshots of
/// the folder. A damaged snapshot is passed over with a warning and the choice
/// made again without it.
PeriodBase ChooseBase(const SnapshotFolder& folder, std::vector<CalendarDate> dates,
                      const CalendarDate& today, int days, UserrecLayout layout, RunLog& log) {
  while (std::optional<CalendarDate> date = BaseDate(dates, today, days)) {
    if (std::optional<std::string> bytes = folder.Read(*date)) {
      std::optional<Snapshot> snapshot =
          Snapshot::Parse(std::move(*bytes), SnapshotNameWidth(layout));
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

/// After TALLY: writes each period bulletin from the run's reading of the user
/// file, then, when the folder holds no snapshot of the run's date, writes the
/// reading as that snapshot and removes the snapshots that are no longer
/// needed. Returns the failure that ended the run, if any.
std::optional<Failure> WritePeriodBulletins(const Snapshot& reading, UserrecLayout layout,
                                            const SnapshotFolder& folder,
                                            std::span<PeriodBulletin> bulletins,
                                            const Confrec& config, const BulletinColors& colors,
                                            const ClockReading& start, RunLog& log) {
  const CalendarDate today = DateOf(start);
  std::vector<CalendarDate> dates = folder.List();

  for (PeriodBulletin& bulletin : bulletins) {
    const PeriodKind& kind = *bulletin.kind;
    const PeriodBase base = ChooseBase(folder, dates, today, kind.days, layout, log);
    log.Milestone(kind.begins);
    if (base.date) {
      log.text().Printf(kComparedWith, folder.PathOf(*base.date).c_str());
    } else {
      log.text().Write(kComparedWithReading);
    }
    const PeriodFigures period(reading, base.snapshot ? *base.snapshot : reading);
    const ClockReading since = ReadingOfDate(base.date.value_or(today));
    {
      BulletinFile file(std::move(bulletin.fd));
      TextOut out(file);
      WritePeriodBulletin(reading, period, *kind.layout, config, colors, since, start, out,
                          log.text());
      if (!file.Close()) {
        return FileFailure(kConsoleWrite, kLogWrite, bulletin.path, file.error());
      }
    }
    log.Milestone(kind.done);
  }

  // The first reading of the day is the day's snapshot; a run that finds one,
  // even a damaged one, writes and removes nothing.
  if (std::binary_search(dates.begin(), dates.end(), today)) return std::nullopt;
  const std::string path = folder.PathOf(today);
  FileError error;
  if (!folder.Write(today, reading.file_bytes(), error)) {
    return FileFailure(kConsoleWrite, kLogWrite, path, error);
  }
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

/// The run after the log's banner and version line: reads the configuration
/// named by `args[0]`, opens the user file (and the snapshot folder of the
/// period bulletins), opens and locks all bulletins and only then empties
/// them, and writes APEX, DREGS and TALLY in that order, then WEEK and MONTH
/// when they are made, logging as it goes. A run that fails before the
/// bulletins are emptied leaves every bulletin as it was (one that it created
/// is removed again). A bulletin that cannot be written ends the run at once:
/// the ones written before it are complete, it holds what was written before
/// the failure, and the ones after it stay empty. Returns the failure that
/// ended the run, or nullopt when every bulletin was written and the success
/// line logged. Every file opened here is closed by the time it returns.
std::optional<Failure> Generate(std::span<const std::string> args,
                                const GeneratorPlatform& platform, const ClockReading& start,
                                RunLog& log) {
  if (args.empty()) return Failure{kConsoleNoArgs, kLogNoArgs, {}};

  FileError error;
  const std::string& config_path = args[0];
  UniqueFd config_fd = OpenConfigFile(config_path, error);
  if (!config_fd) return FileFailure(kConsoleConfigOpen, kLogConfigOpen, config_path, error);
  // One read of the record and the tail and period blocks that may follow it.
  std::array<unsigned char, kConfigFileWithPeriodBlockSize> image;
  const std::size_t got = ReadFullAt(config_fd.get(), image, 0);
  if (got < kConfrecSize && errno != 0) {
    return FileFailure(kConsoleConfigRead, kLogConfigRead, config_path, FileError::FromErrno());
  }
  if (got < kConfrecSize) return FailureOf(kConsoleConfigRead, kLogConfigRead, config_path.c_str());
  const Confrec config = DecodeConfrec(std::span(image).first<kConfrecSize>());
  const std::span<const unsigned char> after_record =
      std::span(image).subspan(kTailBlockAt, got - kTailBlockAt);
  const std::uint16_t record_size = DecodeTailBlock(after_record).value_or(kOlderUserRecordSize);
  const std::optional<UserrecLayout> layout = LayoutOfRecordSize(record_size);
  if (!layout) {
    return FailureOf(kConsoleRecordSize, kLogRecordSize, record_size, config_path.c_str());
  }
  const BulletinColors colors = ColorsOf(config);

  const std::string user_path(FieldText(config.userfile));
  UniqueFd user_fd = OpenUserFile(user_path, error);
  if (!user_fd) return FileFailure(kConsoleUserOpen, kLogUserOpen, user_path, error);
  if (std::optional<std::uint64_t> size = FileSizeOf(user_fd.get())) {
    if (std::optional<UserrecLayout> fits = LayoutTheFileFitsInstead(*size, *layout)) {
      log.Warn(kLogOtherRecordSize, user_path.c_str(), static_cast<int>(RecordSizeOf(*fits)),
               static_cast<int>(RecordSizeOf(*layout)));
    }
  }

  // The period bulletins are made only with a snapshot folder, which is made
  // or opened before any bulletin is touched.
  const PeriodBlock period_block = DecodePeriodBlock(after_record).value_or(PeriodBlock{});
  std::optional<SnapshotFolder> folder;
  if (MakesPeriodBulletins(period_block)) {
    const std::string dir(FieldText(period_block.snapshotdir));
    folder = SnapshotFolder::Open(dir, error);
    if (!folder) return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
  }

  // Every bulletin is opened and locked before any is emptied, so that a run
  // that cannot open one keeps yesterday's bulletins for the callers.
  const std::string apex_path(FieldText(config.toplistfile));
  const std::string dregs_path(FieldText(config.bottomlistfile));
  const std::string tally_path(FieldText(config.statsfile));
  HeldBulletin apex = HeldBulletin::Open(apex_path, error);
  if (!apex) return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, apex_path, error);
  HeldBulletin dregs = HeldBulletin::Open(dregs_path, error);
  if (!dregs) return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, dregs_path, error);
  HeldBulletin tally_held = HeldBulletin::Open(tally_path, error);
  if (!tally_held) return FileFailure(kConsoleBulletinOpen, kLogTallyOpen, tally_path, error);
  // WEEK, then MONTH, each only when its path is set.
  std::vector<PeriodBulletin> periods;
  if (folder) {
    periods.reserve(std::size(kPeriodKinds));
    for (const PeriodKind& kind : kPeriodKinds) {
      const std::string path(FieldText(period_block.*kind.path));
      if (path.empty()) continue;
      HeldBulletin held = HeldBulletin::Open(path, error);
      if (!held) return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, path, error);
      periods.push_back({&kind, path, std::move(held), {}});
    }
  }
  UniqueFd apex_fd = apex.Empty(error);
  if (!apex_fd) return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, apex_path, error);
  UniqueFd dregs_fd = dregs.Empty(error);
  if (!dregs_fd) return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, dregs_path, error);
  UniqueFd tally_fd = tally_held.Empty(error);
  if (!tally_fd) return FileFailure(kConsoleBulletinOpen, kLogTallyOpen, tally_path, error);
  for (PeriodBulletin& period : periods) {
    period.fd = period.held->Empty(error);
    if (!period.fd) return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, period.path, error);
  }

  // The run's one reading of the user file: every bulletin is written from it.
  // A run with period bulletins also keeps the reading as a snapshot, sized
  // for the records the file holds now.
  UserScan scan(user_fd.get(), *layout);
  std::optional<Snapshot> snapshot;
  if (folder) {
    snapshot.emplace();
    const std::size_t records = FileSizeOf(user_fd.get()).value_or(0) / RecordSizeOf(*layout);
    snapshot->Reserve(records, records * kTypicalNameBytes);
  }
  const BoardReading reading = ReadBoard(scan, config, std::move(snapshot));

  log.Milestone(kApexBegins);
  {
    BulletinFile file(std::move(apex_fd));
    TextOut out(file);
    BuildList(reading.apex, config, colors, start, out, log.text());
    if (!file.Close()) return FileFailure(kConsoleWrite, kLogWrite, apex_path, file.error());
  }
  log.Milestone(kApexDone);

  log.Milestone(kDregsBegins);
  {
    const ClockReading when = platform.clock();
    BulletinFile file(std::move(dregs_fd));
    TextOut out(file);
    BuildList(reading.dregs, config, colors, when, out, log.text());
    if (!file.Close()) return FileFailure(kConsoleWrite, kLogWrite, dregs_path, file.error());
  }
  log.Milestone(kDregsDone);

  log.Milestone(kTallyBegins);
  // The TALLY file stays open until the run ends, closed with the
  // configuration and the user file, as the run has always done. Everything
  // written to it is flushed and checked before its success line, so only the
  // close itself is left unchecked; on a local filesystem it reports nothing
  // after writes that succeeded.
  BulletinFile tally(std::move(tally_fd));
  {
    const ClockReading when = platform.clock();
    TextOut out(tally);
    WriteTally(out, log.text(), reading.tally, colors, when);
    if (!tally.Flush()) return FileFailure(kConsoleWrite, kLogWrite, tally_path, tally.error());
  }
  log.Milestone(kTallyDone);

  if (folder) {
    std::optional<Failure> failure = WritePeriodBulletins(*reading.snapshot, *layout, *folder,
                                                          periods, config, colors, start, log);
    if (failure) return failure;
  }

  log.Milestone(kSuccess);
  return std::nullopt;
}

}  // namespace

int RunGenerator(std::span<const std::string> args, const GeneratorPlatform& platform) {
  switch (InfoOptionOf(args)) {
    case InfoOption::kHelp:
      platform.console(std::string(kUsage) + kHelpAfterUsage);
      return kExitSuccess;
    case InfoOption::kVersion:
      platform.console(Format(kVersionInfo, kVersion));
      return kExitSuccess;
    case InfoOption::kUnknown:
      platform.errors(UnknownOptionMessage(kProgram, args[0]) + kUsage);
      return kExitFailure;
    case InfoOption::kNone:
      break;
  }
  const ClockReading start = platform.clock();
  FileError error;
  UniqueFd log_fd = OpenRunLog(platform.log_path, error);
  if (!log_fd) {
    platform.console(Format(kConsoleLogOpen, platform.log_path.c_str()));
    platform.errors(Format(kReason, platform.log_path.c_str(), error.Reason().c_str()));
    return kExitFailure;
  }
  RunLog log(std::move(log_fd), platform.errors);
  log.text().Printf(kBanner, start.day, start.month, start.year, start.hour, start.minute);
  log.text().Printf(kVersionLine, kVersion);
  log.Flush();

  std::optional<Failure> failure = Generate(args, platform, start, log);
  if (!failure) return kExitSuccess;
  platform.console(failure->console);
  if (!failure->log.empty()) log.Milestone(failure->log);
  if (!failure->reason.empty()) platform.errors(failure->reason);
  return kExitFailure;
}

}  // namespace vexal
