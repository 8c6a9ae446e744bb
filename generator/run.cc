#include "generator/run.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "common/config_contents.h"
#include "common/confrec.h"
#include "common/file_open.h"
#include "common/info_option.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/text_format.h"
#include "common/version.h"
#include "common/web_block.h"
#include "generator/board_reading.h"
#include "generator/bulletin_colors.h"
#include "generator/bulletin_file.h"
#include "generator/input_files.h"
#include "generator/list_bulletin.h"
#include "generator/period_bulletins.h"
#include "generator/run_log.h"
#include "generator/snapshot.h"
#include "generator/snapshot_folder.h"
#include "generator/tally.h"
#include "generator/text_out.h"
#include "generator/user_scan.h"
#include "generator/web_folder.h"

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
    "Each run appends a block to vexal.log in the folder of CFGFILE, or to\n"
    "the file that the environment variable VEXAL_LOG names when it is set\n"
    "and not empty. A successful run prints nothing.\n"
    "Exit codes: 0 all three bulletins were written; 99 any failure (the\n"
    "console shows the message, the log its error line).\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's name and version\n"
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
constexpr char kNotAConfiguration[] = "vexal: %s is not a configuration file (%llu bytes)\n";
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
// A user file that plainly holds the other layout's records.
constexpr char kConsoleOtherRecordSize[] =
    "FATAL ERROR: BBBS USER FILE %s HOLDS %d-BYTE RECORDS!!!\n";
constexpr char kLogOtherRecordSize[] =
    "* ERROR: %s holds %d-byte records, not %d-byte ones; set the record size with key N of "
    "vexalcfg!\n";
constexpr char kReasonOtherRecordSize[] =
    "vexal: %s holds %d-byte records, not %d-byte ones; set the record size with key N of "
    "vexalcfg\n";
// The reasons why a bulletin's path is refused before anything is touched.
constexpr char kUserFileNotABulletin[] = "the BBBS user file, not a bulletin";
constexpr char kConfigNotABulletin[] = "the configuration file, not a bulletin";
constexpr char kLogNotABulletin[] = "the run log, not a bulletin";
constexpr char kAlsoABulletin[] = "also the %s bulletin";
constexpr char kConsoleWrite[] = "Can't write file %s!\n";
constexpr char kLogWrite[] = "* ERROR: Can't write file %s!\n";
// On standard error when the run could not get the memory it needed.
constexpr char kOutOfMemory[] = "vexal: %s\n";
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

/// Names are mostly far shorter than their field: the bytes of a name that a
/// snapshot is sized for.
constexpr std::size_t kTypicalNameBytes = 32;

/// What the configuration file says, and the file itself, held open (and so
/// locked against a save by the editor) until the run ends.
struct RunConfiguration {
  UniqueFd fd;
  Confrec record;
  UserrecLayout layout = UserrecLayout::kOlder;
  PeriodBlock periods;
  WebBlock web;
};

/// Opens and reads the configuration file at `path` into `configuration`:
/// the record and the blocks that may follow it, in one read. Returns the
/// failure when it cannot be opened or read, is too short, or names an
/// unknown record size.
std::optional<Failure> ReadConfiguration(const std::string& path, RunConfiguration& configuration) {
  FileError error;
  configuration.fd = OpenConfigFile(path, error);
  if (!configuration.fd) return FileFailure(kConsoleConfigOpen, kLogConfigOpen, path, error);
  ConfigFileBytes image;
  const ReadResult got = ReadFullAt(configuration.fd.get(), image, 0);
  const auto decoded = DecodeConfigFile(std::span(image).first(got.bytes));
  const auto* contents = std::get_if<ConfigContents>(&decoded);
  if (!contents && got.error) {
    return FileFailure(kConsoleConfigRead, kLogConfigRead, path, *got.error);
  }
  if (!contents) {
    Failure f = FailureOf(kConsoleConfigRead, kLogConfigRead, path.c_str());
    AppendFormat(f.reason, kNotAConfiguration, path.c_str(),
                 SizeOfRefusedFile(configuration.fd.get(), got.bytes));
    return f;
  }
  configuration.record = contents->record;
  const std::uint16_t record_size = contents->record_size.value_or(kOlderUserRecordSize);
  const std::optional<UserrecLayout> layout = LayoutOfRecordSize(record_size);
  if (!layout) return FailureOf(kConsoleRecordSize, kLogRecordSize, record_size, path.c_str());
  configuration.layout = *layout;
  configuration.periods = contents->periods.value_or(PeriodBlock{});
  configuration.web = contents->web.value_or(WebBlock{});
  return std::nullopt;
}

/// Opens the board's user file at `path` into `fd`. Returns the failure when
/// it cannot be opened, or when its size fits the other record layout rather
/// than `layout`: lists of such a file would be garbage.
std::optional<Failure> OpenBoardUserFile(const std::string& path, UserrecLayout layout,
                                         UniqueFd& fd) {
  FileError error;
  fd = OpenUserFile(path, error);
  if (!fd) return FileFailure(kConsoleUserOpen, kLogUserOpen, path, error);
  if (std::optional<std::uint64_t> size = FileSizeOf(fd.get())) {
    if (std::optional<UserrecLayout> fits = LayoutTheFileFitsInstead(*size, layout)) {
      const int holds = static_cast<int>(RecordSizeOf(*fits));
      const int configured = static_cast<int>(RecordSizeOf(layout));
      Failure f;
      AppendFormat(f.console, kConsoleOtherRecordSize, path.c_str(), holds);
      AppendFormat(f.log, kLogOtherRecordSize, path.c_str(), holds, configured);
      AppendFormat(f.reason, kReasonOtherRecordSize, path.c_str(), holds, configured);
      return f;
    }
  }
  return std::nullopt;
}

/// One bulletin of the run: its name, its path, the log line of a failed
/// open, and the file once it is held.
struct BulletinEntry {
  const char* name;
  std::string path;
  const char* open_log;
  std::optional<HeldBulletin> file;
};

/// The bulletins of a run in the order they are written: APEX, DREGS and
/// TALLY, then WEEK and MONTH, those of `periods` that the run makes.
std::vector<BulletinEntry> BulletinTable(const Confrec& config,
                                         std::span<const PeriodBulletin> periods) {
  std::vector<BulletinEntry> table;
  table.reserve(3 + periods.size());
  table.push_back({"APEX", std::string(FieldText(config.toplistfile)), kLogBulletinOpen, {}});
  table.push_back({"DREGS", std::string(FieldText(config.bottomlistfile)), kLogBulletinOpen, {}});
  table.push_back({"TALLY", std::string(FieldText(config.statsfile)), kLogTallyOpen, {}});
  for (const PeriodBulletin& period : periods) {
    table.push_back({period.name, period.path, kLogBulletinOpen, {}});
  }
  return table;
}

/// The files of the board that no bulletin may be: the user file, the
/// configuration file and the run log, open as `user_fd`, `config_fd` and
/// `log_fd`.
std::vector<ForbiddenFile> BoardFiles(int user_fd, int config_fd, int log_fd) {
  return {{FileIdentity::OfOpenFile(user_fd), kUserFileNotABulletin},
          {FileIdentity::OfOpenFile(config_fd), kConfigNotABulletin},
          {FileIdentity::OfOpenFile(log_fd), kLogNotABulletin}};
}

/// Holds every bulletin of `table`, touching none, so that a run that cannot
/// hold one, or fails before it writes them, keeps yesterday's bulletins for
/// the callers. No bulletin may be one of `forbidden`, nor a bulletin before
/// it in the table (a device excepted, which may take several).
std::optional<Failure> HoldBulletins(std::span<BulletinEntry> table,
                                     std::vector<ForbiddenFile> forbidden) {
  for (BulletinEntry& entry : table) {
    FileError error;
    entry.file.emplace(HeldBulletin::Open(entry.path, forbidden, error));
    if (!*entry.file) return FileFailure(kConsoleBulletinOpen, entry.open_log, entry.path, error);
    if (!entry.file->is_device()) {
      forbidden.push_back({entry.file->identity(), Format(kAlsoABulletin, entry.name)});
    }
  }
  return std::nullopt;
}

/// The run's one reading of the user file at `path`, open as `user_fd`, into
/// `reading`: every bulletin is written from it. A run with period bulletins
/// also keeps the reading as a snapshot, sized for the records the file holds
/// now. Returns the failure when a read of the file fails.
std::optional<Failure> ReadTheBoard(int user_fd, const std::string& path, UserrecLayout layout,
                                    const Confrec& config, bool keeps_snapshot,
                                    std::optional<BoardReading>& reading) {
  UserScan scan(user_fd, layout);
  std::optional<Snapshot> snapshot;
  if (keeps_snapshot) {
    snapshot.emplace();
    const std::size_t records = FileSizeOf(user_fd).value_or(0) / RecordSizeOf(layout);
    snapshot->Reserve(records, records * kTypicalNameBytes);
  }
  reading.emplace(ReadBoard(scan, config, std::move(snapshot)));
  if (scan.read_error()) {
    return FileFailure(kConsoleUserRead, kLogUserRead, path, *scan.read_error());
  }
  return std::nullopt;
}

/// Writes the bulletin of `entry` with `write`, which puts its whole text
/// out, and puts it in the old one's place. Returns the failure when it
/// cannot be written or replaced; the old bulletin then stays.
std::optional<Failure> WriteBulletin(BulletinEntry& entry,
                                     const std::function<void(TextOut&)>& write) {
  FileError error;
  UniqueFd fd = entry.file->Writer(error);
  if (!fd) return FileFailure(kConsoleWrite, kLogWrite, entry.path, error);
  BulletinFile file(std::move(fd));
  TextOut out(file);
  write(out);
  if (!file.Close()) return FileFailure(kConsoleWrite, kLogWrite, entry.path, file.error());
  if (!entry.file->Replace(error)) return FileFailure(kConsoleWrite, kLogWrite, entry.path, error);
  return std::nullopt;
}

/// With a web folder in `configuration`, writes the page of each bulletin
/// of `table` (all of them written by now) and the index page, dated `when`.
/// Returns the failure of a page that cannot be written.
std::optional<Failure> WriteTheWebPages(const RunConfiguration& configuration,
                                        std::span<const BulletinEntry> table,
                                        const ClockReading& when) {
  const std::string folder(FieldText(configuration.web.webfolder));
  if (folder.empty()) return std::nullopt;
  std::vector<WrittenBulletin> written;
  for (const BulletinEntry& entry : table) written.push_back({entry.name, entry.path});
  std::string failed_path;
  FileError error;
  if (!WriteWebPages(folder, written, when, failed_path, error)) {
    return FileFailure(kConsoleWrite, kLogWrite, failed_path, error);
  }
  return std::nullopt;
}

/// The run after the log's banner and version line: reads the configuration
/// named by `args[0]`, opens the user file (and the snapshot folder of the
/// period bulletins), holds all bulletins, reads the user file, and writes
/// APEX, DREGS and TALLY in that order, then WEEK and MONTH when they are
/// made, logging as it goes, and with a web folder last the web pages of the
/// bulletins written; each bulletin replaces its old text once it is written
/// whole. A bulletin that cannot be written ends the run at once: the ones
/// written before it are new and complete, it and the ones after it keep
/// their old text. A web page that cannot be written ends the run too, with
/// every bulletin written. Returns the failure that ended the run, or nullopt
/// when every bulletin was written and the success line logged. Every file
/// opened here is closed, and every temporary file removed, by the time it
/// returns.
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
  if (std::optional<Failure> failure = OpenBoardUserFile(user_path, layout, user_fd)) {
    return failure;
  }

  // The period bulletins are made only with a snapshot folder, which is made
  // or opened before any bulletin is touched.
  std::optional<SnapshotFolder> folder;
  std::vector<PeriodBulletin> periods;
  if (MakesPeriodBulletins(configuration.periods)) {
    const std::string dir(FieldText(configuration.periods.snapshotdir));
    FileError error;
    folder = SnapshotFolder::Open(dir, error);
    if (!folder) return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
    periods = PeriodBulletinsOf(configuration.periods);
  }

  // The user file is read while every bulletin is held but none is emptied
  // yet, so that a reading that fails leaves yesterday's bulletins in place.
  std::vector<BulletinEntry> table = BulletinTable(config, periods);
  if (std::optional<Failure> failure =
          HoldBulletins(table, BoardFiles(user_fd.get(), configuration.fd.get(), log.fd()))) {
    return failure;
  }
  std::optional<BoardReading> board;
  if (std::optional<Failure> failure =
          ReadTheBoard(user_fd.get(), user_path, layout, config, folder.has_value(), board)) {
    return failure;
  }
  const BoardReading& reading = *board;

  log.Milestone(kApexBegins);
  if (std::optional<Failure> failure = WriteBulletin(table[0], [&](TextOut& out) {
        BuildList(reading.apex, config, colors, start, layout, out, log.text());
      })) {
    return failure;
  }
  log.Milestone(kApexDone);

  log.Milestone(kDregsBegins);
  const ClockReading dregs_time = platform.clock();
  if (std::optional<Failure> failure = WriteBulletin(table[1], [&](TextOut& out) {
        BuildList(reading.dregs, config, colors, dregs_time, layout, out, log.text());
      })) {
    return failure;
  }
  log.Milestone(kDregsDone);

  log.Milestone(kTallyBegins);
  const ClockReading tally_time = platform.clock();
  if (std::optional<Failure> failure = WriteBulletin(table[2], [&](TextOut& out) {
        WriteTally(out, log.text(), reading.tally, colors, tally_time);
      })) {
    return failure;
  }
  log.Milestone(kTallyDone);

  if (folder) {
    for (std::size_t i = 0; i < periods.size(); ++i) periods[i].file = &*table[3 + i].file;
    if (std::optional<FailedWrite> failed = WritePeriodBulletins(
            *reading.snapshot, layout, *folder, periods, config, colors, start, log)) {
      return FileFailure(kConsoleWrite, kLogWrite, failed->path, failed->error);
    }
  }
  if (std::optional<Failure> failure = WriteTheWebPages(configuration, table, start)) {
    return failure;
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
  RunLog log(std::move(log_fd), platform.log_path, platform.errors);
  log.text().Printf(kBanner, start.day, start.month, start.year, start.hour, start.minute);
  log.text().Printf(kVersionLine, kVersion);
  log.Flush();

  std::optional<Failure> failure;
  try {
    failure = Generate(args, platform, start, log);
  } catch (const std::bad_alloc&) {
    // A foreign file can ask for more memory than there is; the run ends as
    // every failure does, its files closed and its temporary files removed.
    failure = Failure{{}, {}, Format(kOutOfMemory, std::strerror(ENOMEM))};
  }
  if (!failure) return kExitSuccess;
  platform.console(failure->console);
  if (!failure->log.empty()) log.Milestone(failure->log);
  if (!failure->reason.empty()) platform.errors(failure->reason);
  return kExitFailure;
}

}  // namespace vexal
