#include "generator/run.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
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
#include "generator/period_run.h"
#include "generator/run_log.h"
#include "generator/snapshot.h"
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
constexpr char kConsoleUserRead[] = "FATAL ERROR: CAN'T READ BBBS USER FILE %s!!!\n";
constexpr char kLogUserRead[] = "* ERROR: Can't read BBBS user file %s!\n";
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

// The snapshot folder of the period bulletins.
constexpr char kConsoleFolderOpen[] = "Can't open folder %s!\n";
constexpr char kLogFolderOpen[] = "* ERROR: Can't open snapshot folder %s!\n";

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

/// What the configuration file says, and the file itself, held open (and so
/// locked against a save by the editor) until the run ends.
struct RunConfiguration {
  UniqueFd fd;
  Confrec record;
  UserrecLayout layout = UserrecLayout::kOlder;
  PeriodBlock periods;
};

/// Opens and reads the configuration file at `path` into `configuration`:
/// the record and the blocks that may follow it, in one read. Returns the
/// failure when it cannot be opened or read, is too short, or names an
/// unknown record size.
std::optional<Failure> ReadConfiguration(const std::string& path, RunConfiguration& configuration) {
  FileError error;
  configuration.fd = OpenConfigFile(path, error);
  if (!configuration.fd) return FileFailure(kConsoleConfigOpen, kLogConfigOpen, path, error);
  std::array<unsigned char, kConfigFileWithPeriodBlockSize> image;
  const std::size_t got = ReadFullAt(configuration.fd.get(), image, 0);
  if (got < kConfrecSize && errno != 0) {
    return FileFailure(kConsoleConfigRead, kLogConfigRead, path, FileError::FromErrno());
  }
  if (got < kConfrecSize) return FailureOf(kConsoleConfigRead, kLogConfigRead, path.c_str());
  configuration.record = DecodeConfrec(std::span(image).first<kConfrecSize>());
  const std::span<const unsigned char> after_record =
      std::span(image).subspan(kTailBlockAt, got - kTailBlockAt);
  const std::uint16_t record_size = DecodeTailBlock(after_record).value_or(kOlderUserRecordSize);
  const std::optional<UserrecLayout> layout = LayoutOfRecordSize(record_size);
  if (!layout) return FailureOf(kConsoleRecordSize, kLogRecordSize, record_size, path.c_str());
  configuration.layout = *layout;
  configuration.periods = DecodePeriodBlock(after_record).value_or(PeriodBlock{});
  return std::nullopt;
}

/// Opens the board's user file at `path` into `fd`, and warns when its size
/// fits the other record layout rather than `layout`.
std::optional<Failure> OpenBoardUserFile(const std::string& path, UserrecLayout layout,
                                         UniqueFd& fd, RunLog& log) {
  FileError error;
  fd = OpenUserFile(path, error);
  if (!fd) return FileFailure(kConsoleUserOpen, kLogUserOpen, path, error);
  if (std::optional<std::uint64_t> size = FileSizeOf(fd.get())) {
    if (std::optional<UserrecLayout> fits = LayoutTheFileFitsInstead(*size, layout)) {
      log.Warn(kLogOtherRecordSize, path.c_str(), static_cast<int>(RecordSizeOf(*fits)),
               static_cast<int>(RecordSizeOf(layout)));
    }
  }
  return std::nullopt;
}

/// The bulletins of a run once they are all opened and locked, none emptied
/// yet: each one's path and the file held.
struct HeldBulletins {
  std::string apex_path;
  std::string dregs_path;
  std::string tally_path;
  std::optional<HeldBulletin> apex;
  std::optional<HeldBulletin> dregs;
  std::optional<HeldBulletin> tally;
  /// WEEK and MONTH, those that the run makes, and their files in that order.
  std::vector<PeriodBulletin> periods;
  std::vector<HeldBulletin> held_periods;
};

/// The bulletins of a run once they are all held and emptied: each one's path
/// and the descriptor to write it through.
struct EmptiedBulletins {
  std::string apex_path;
  std::string dregs_path;
  std::string tally_path;
  UniqueFd apex;
  UniqueFd dregs;
  UniqueFd tally;
  /// WEEK and MONTH, those that the run makes.
  std::vector<PeriodBulletin> periods;
};

/// Opens and locks every bulletin of `config` (and `periods`, the period
/// bulletins) into `held`, emptying none, so that a run that cannot open one,
/// or fails before it empties them, keeps yesterday's bulletins for the
/// callers; a bulletin that an open created is removed again when `held` goes
/// away before it is emptied.
std::optional<Failure> HoldBulletins(const Confrec& config, std::vector<PeriodBulletin> periods,
                                     HeldBulletins& held) {
  FileError error;
  held.apex_path = FieldText(config.toplistfile);
  held.dregs_path = FieldText(config.bottomlistfile);
  held.tally_path = FieldText(config.statsfile);
  held.apex.emplace(HeldBulletin::Open(held.apex_path, error));
  if (!*held.apex) {
    return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, held.apex_path, error);
  }
  held.dregs.emplace(HeldBulletin::Open(held.dregs_path, error));
  if (!*held.dregs) {
    return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, held.dregs_path, error);
  }
  held.tally.emplace(HeldBulletin::Open(held.tally_path, error));
  if (!*held.tally) return FileFailure(kConsoleBulletinOpen, kLogTallyOpen, held.tally_path, error);
  held.held_periods.reserve(periods.size());
  for (const PeriodBulletin& period : periods) {
    held.held_periods.push_back(HeldBulletin::Open(period.path, error));
    if (!held.held_periods.back()) {
      return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, period.path, error);
    }
  }
  held.periods = std::move(periods);
  return std::nullopt;
}

/// Empties every bulletin of `held` and fills `bulletins` with their
/// descriptors for writing.
std::optional<Failure> EmptyBulletins(HeldBulletins& held, EmptiedBulletins& bulletins) {
  FileError error;
  bulletins.apex_path = std::move(held.apex_path);
  bulletins.dregs_path = std::move(held.dregs_path);
  bulletins.tally_path = std::move(held.tally_path);
  bulletins.apex = held.apex->Empty(error);
  if (!bulletins.apex) {
    return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, bulletins.apex_path, error);
  }
  bulletins.dregs = held.dregs->Empty(error);
  if (!bulletins.dregs) {
    return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, bulletins.dregs_path, error);
  }
  bulletins.tally = held.tally->Empty(error);
  if (!bulletins.tally) {
    return FileFailure(kConsoleBulletinOpen, kLogTallyOpen, bulletins.tally_path, error);
  }
  for (std::size_t i = 0; i < held.periods.size(); ++i) {
    held.periods[i].fd = held.held_periods[i].Empty(error);
    if (!held.periods[i].fd) {
      return FileFailure(kConsoleBulletinOpen, kLogBulletinOpen, held.periods[i].path, error);
    }
  }
  bulletins.periods = std::move(held.periods);
  return std::nullopt;
}

/// The run's one reading of the user file at `path`, open as `user_fd`, into
/// `reading`: every bulletin is written from it, the period bulletins through
/// `periods` when the run makes them. Returns the failure when a read of the
/// file fails.
std::optional<Failure> ReadTheBoard(int user_fd, const std::string& path, UserrecLayout layout,
                                    const Confrec& config, PeriodRun* periods,
                                    std::optional<BoardReading>& reading) {
  UserScan scan(user_fd, layout);
  reading.emplace(ReadBoard(scan, config, periods));
  if (scan.read_error()) {
    return FileFailure(kConsoleUserRead, kLogUserRead, path, *scan.read_error());
  }
  return std::nullopt;
}

/// Writes the list that `selection` kept (APEX or DREGS) through `fd` to the
/// bulletin at `path`, its totals line dated `when`.
std::optional<Failure> WriteListBulletin(const ListSelection& selection, const ClockReading& when,
                                         const Confrec& config, const BulletinColors& colors,
                                         UniqueFd fd, const std::string& path, RunLog& log) {
  BulletinFile file(std::move(fd));
  TextOut out(file);
  BuildList(selection, when, {config, colors, out, log.text()});
  if (!file.Close()) return FileFailure(kConsoleWrite, kLogWrite, path, file.error());
  return std::nullopt;
}

/// Writes the TALLY of `sums` to `file`, the bulletin at `path`, dated `when`,
/// and flushes it; the file stays open.
std::optional<Failure> WriteTallyBulletin(const TallySums& sums, const ClockReading& when,
                                          const BulletinColors& colors, BulletinFile& file,
                                          const std::string& path, RunLog& log) {
  TextOut out(file);
  WriteTally(out, log.text(), sums, colors, when);
  if (!file.Flush()) return FileFailure(kConsoleWrite, kLogWrite, path, file.error());
  return std::nullopt;
}

/// The run after the log's banner and version line: reads the configuration
/// named by `args[0]`, opens the user file (and the snapshot folder of the
/// period bulletins), opens and locks all bulletins, reads the user file and
/// only then empties the bulletins, and writes APEX, DREGS and TALLY in that
/// order, then WEEK and MONTH when they are made, logging as it goes. A run
/// that fails before the bulletins are emptied (a read of the user file that
/// fails included) leaves every bulletin as it was (one that it created is
/// removed again). A bulletin that cannot be written ends the run at once:
/// the ones written before it are complete, it holds what was written before
/// the failure, and the ones after it stay empty. Returns the failure that
/// ended the run, or nullopt when every bulletin was written and the success
/// line logged. Every file opened here is closed by the time it returns.
std::optional<Failure> Generate(std::span<const std::string> args,
                                const GeneratorPlatform& platform, const ClockReading& start,
                                RunLog& log) {
  if (args.empty()) return Failure{kConsoleNoArgs, kLogNoArgs, {}};

  RunConfiguration configuration;
  if (std::optional<Failure> failure = ReadConfiguration(args[0], configuration)) return failure;
  const Confrec& config = configuration.record;
  const UserrecLayout layout = configuration.layout;
  const BulletinColors colors = ColorsOf(config);

  const std::string user_path(FieldText(config.userfile));
  UniqueFd user_fd;
  if (std::optional<Failure> failure = OpenBoardUserFile(user_path, layout, user_fd, log)) {
    return failure;
  }

  // The period bulletins are made only with a snapshot folder, which is made
  // or opened, and listed, before any bulletin is touched.
  std::optional<PeriodRun> period_run;
  std::vector<PeriodBulletin> periods;
  if (MakesPeriodBulletins(configuration.periods)) {
    const std::string dir(FieldText(configuration.periods.snapshotdir));
    FileError error;
    std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir, error);
    periods = PeriodBulletinsOf(configuration.periods);
    if (folder) {
      period_run = PeriodRun::Start(
          std::move(*folder),
          {.bulletins = periods,
           .config = config,
           .layout = layout,
           .start = start,
           .records_now = FileSizeOf(user_fd.get()).value_or(0) / RecordSizeOf(layout)},
          error);
    }
    if (!period_run) return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
  }

  // The user file is read while every bulletin is held but none is emptied
  // yet, so that a reading that fails leaves yesterday's bulletins in place.
  HeldBulletins held;
  if (std::optional<Failure> failure = HoldBulletins(config, std::move(periods), held)) {
    return failure;
  }
  std::optional<BoardReading> board;
  if (std::optional<Failure> failure = ReadTheBoard(user_fd.get(), user_path, layout, config,
                                                    period_run ? &*period_run : nullptr, board)) {
    return failure;
  }
  const BoardReading& reading = *board;
  EmptiedBulletins bulletins;
  if (std::optional<Failure> failure = EmptyBulletins(held, bulletins)) return failure;

  log.Milestone(kApexBegins);
  if (std::optional<Failure> failure =
          WriteListBulletin(reading.apex, start, config, colors, std::move(bulletins.apex),
                            bulletins.apex_path, log)) {
    return failure;
  }
  log.Milestone(kApexDone);

  log.Milestone(kDregsBegins);
  if (std::optional<Failure> failure =
          WriteListBulletin(reading.dregs, platform.clock(), config, colors,
                            std::move(bulletins.dregs), bulletins.dregs_path, log)) {
    return failure;
  }
  log.Milestone(kDregsDone);

  log.Milestone(kTallyBegins);
  // The TALLY file stays open until the run ends, closed with the
  // configuration and the user file, as the run has always done. Everything
  // written to it is flushed and checked before its success line, so only the
  // close itself is left unchecked; on a local filesystem it reports nothing
  // after writes that succeeded.
  BulletinFile tally(std::move(bulletins.tally));
  if (std::optional<Failure> failure = WriteTallyBulletin(reading.tally, platform.clock(), colors,
                                                          tally, bulletins.tally_path, log)) {
    return failure;
  }
  log.Milestone(kTallyDone);
  WarnOfPeriodsWithoutFolder(configuration.periods, log);

  if (period_run) {
    if (std::optional<FailedWrite> failed = period_run->Finish(bulletins.periods, colors, log)) {
      return FileFailure(kConsoleWrite, kLogWrite, failed->path, failed->error);
    }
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
