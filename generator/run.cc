#include "generator/run.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "common/confrec.h"
#include "common/file_open.h"
#include "common/info_option.h"
#include "common/period_block.h"
#include "common/text_format.h"
#include "common/version.h"
#include "common/web_block.h"
#include "generator/board_reading.h"
#include "generator/bulletin_file.h"
#include "generator/bulletin_kinds.h"
#include "generator/check.h"
#include "generator/fives/fives_writer.h"
#include "generator/input_files.h"
#include "generator/lists/bulletin_colors.h"
#include "generator/lists/list_bulletin.h"
#include "generator/lists/tally.h"
#include "generator/periods/period_run.h"
#include "generator/periods/snapshot.h"
#include "generator/run_log.h"
#include "generator/run_outputs.h"
#include "generator/run_steps.h"
#include "generator/text_out.h"
#include "generator/web/web_folder.h"

namespace vexal {
namespace {

// The texts of the run log and the console; each bulletin's milestone lines
// are in the bulletin table (bulletin_kinds.cc). Some carry old spelling
// mistakes ("SUCCESSFULL", "USAGE: APEX"); they are kept as they are because
// boards and their scripts already look for these exact lines.
constexpr char kBanner[] = "--------------------  %d.%d.%d, %02d.%02d  -------------------\n";
constexpr char kVersionLine[] = "* VEXAL version %s execution began\n";
constexpr char kSuccess[] = "* VEXAL is terminating: Execution SUCCESSFULL\n";

// What --help and --version print; neither reads the clock or touches a file.
// The usage line also follows the refusal of an unknown option.
constexpr char kUsage[] = "Usage: vexal CFGFILE\n";
constexpr char kHelpAfterUsage[] =
    "Writes the APEX, DREGS and TALLY bulletins of a BBBS board from its user\n"
    "file, as the configuration file CFGFILE (made with vexalcfg) says, and\n"
    "those it names besides: WEEK, MONTH, FIVES, WEEK FIVES and MONTH FIVES,\n"
    "and the bulletins as web pages.\n"
    "Each run appends a block to vexal.log in the folder of CFGFILE, or to\n"
    "the file that the environment variable VEXAL_LOG names when it is set\n"
    "and not empty. A successful run prints nothing.\n"
    "Exit codes: 0 every bulletin was written; 99 any failure (the console\n"
    "shows the message, the log its error line).\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the program's name and version\n"
    "  --check CFGFILE  say what a run would read and write, and every\n"
    "                 problem it would meet, writing nothing (exit 0 when a\n"
    "                 run would succeed, 99 when it would fail)\n"
    "More in the manual page: man vexal\n";
constexpr char kVersionInfo[] = "vexal %s\n";
constexpr char kProgram[] = "vexal";

constexpr char kConsoleNoArgs[] = "Error: Not enough parameters!\nUSAGE: APEX <cfgfile>\n";
constexpr char kLogNoArgs[] = "* ERROR: Not enough parameters!\n";
// On standard error when the run could not get the memory it needed.
constexpr char kOutOfMemory[] = "vexal: %s\n";

/// Writes the bulletin of `entry` with `write`, which puts its whole text
/// out, and puts it in the old one's place. Returns the failure when it
/// cannot be written or replaced; the old bulletin then stays.
std::optional<Failure> WriteBulletin(OutputEntry& entry,
                                     const std::function<void(TextOut&)>& write) {
  FileError error;
  if (!WriteWhole(*entry.file, write, error)) {
    return FileFailure(kConsoleWrite, kLogWrite, entry.path, error);
  }
  return std::nullopt;
}

/// What the bulletins that the reading alone makes are written with.
struct ReadingBulletins {
  const BoardReading& reading;
  const Confrec& config;
  UserrecLayout layout;
  const BulletinColors& colors;
  const GeneratorPlatform& platform;
  ClockReading start;  // the run's date and time
};

/// Writes the bulletin of `entry`, one that the reading alone makes (APEX,
/// DREGS, TALLY or FIVES), between its milestone lines in `log`. DREGS and
/// TALLY show the time at which they are begun, APEX and FIVES the run's
/// start. Returns the failure when it cannot be written or replaced; the old
/// bulletin then stays.
std::optional<Failure> WriteFromTheReading(OutputEntry& entry, const ReadingBulletins& with,
                                           RunLog& log) {
  const BulletinKind& kind = *entry.bulletin;
  const BoardReading& reading = with.reading;
  log.Milestone(kind.begins);
  const ClockReading when =
      &kind == &kDregs || &kind == &kTally ? with.platform.clock() : with.start;
  if (std::optional<Failure> failure = WriteBulletin(entry, [&](TextOut& out) {
        const ListOutput list = {with.config, with.colors, out, log.text(), with.layout};
        if (&kind == &kApex) {
          BuildList(reading.apex, when, list);
        } else if (&kind == &kDregs) {
          BuildList(reading.dregs, when, list);
        } else if (&kind == &kTally) {
          WriteTally(out, log.text(), reading.tally, with.colors, when);
        } else {
          WriteFivesBulletin(out, kind, with.colors, AllTimeTotals{reading.apex.counts(), when},
                             *reading.fives);
        }
      })) {
    return failure;
  }
  log.Milestone(kind.done);
  return std::nullopt;
}

/// With a web folder, writes the page of each bulletin of `outputs` (all of
/// them written by now) and the index page, dated `when`. Returns the
/// failure of a page that cannot be written.
std::optional<Failure> WriteTheWebPages(RunOutputs& outputs, const ClockReading& when) {
  if (outputs.web_folder().empty()) return std::nullopt;
  std::string failed_path;
  FileError error;
  if (!WriteWebPages(outputs, when, failed_path, error)) {
    return FileFailure(kConsoleWrite, kLogWrite, failed_path, error);
  }
  return std::nullopt;
}

/// The run after the log's banner and version line: reads the configuration
/// named by `args[0]`, opens the user file (and the snapshot folder of the
/// period bulletins), holds all bulletins and web pages, removes the
/// temporary files of killed runs, reads the user file, and writes the
/// bulletins in the order of the bulletin table: APEX, DREGS and TALLY, then
/// those of WEEK, MONTH, FIVES, WEEK FIVES and MONTH FIVES that are made,
/// logging as it goes; then the day's snapshot, and with a web folder last
/// the web pages of the bulletins written. Each bulletin replaces its old
/// text once it is written whole. A bulletin that cannot be written ends the
/// run at once: the ones written before it are new and complete, it and the
/// ones after it keep their old text, and the day's snapshot is not written.
/// A web page that cannot be written ends the run too, with every bulletin
/// written. Returns the failure that ended the run, or nullopt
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

  // Every file the run writes is located, refused or held before any is
  // written: the snapshot folder (made when missing, and listed), the
  // bulletins, the web folder (made when missing) and the pages.
  RunOutputs outputs(config, configuration.periods, configuration.web, configuration.fives);
  const std::vector<const BulletinKind*> periods = outputs.PeriodBulletins();
  std::optional<PeriodRun> period_run;
  if (!periods.empty()) {
    bool missing = false;
    if (std::optional<Failure> failure = StartPeriods(
            configuration,
            {.bulletins = periods,
             .config = config,
             .layout = layout,
             .start = start,
             .records_now = FileSizeOf(user_fd.get()).value_or(0) / RecordSizeOf(layout)},
            StepMode::kRun, period_run, missing)) {
      return failure;
    }
  }
  const BoardFiles board_files =
      BoardFilesOf(user_fd.get(), configuration.fd.get(), log.fd(), log.path());
  if (std::optional<Failure> failure = HoldBulletins(outputs, board_files, StepMode::kRun)) {
    return failure;
  }
  bool web_missing = false;
  if (std::optional<Failure> failure =
          HoldWebPages(outputs, board_files, StepMode::kRun, web_missing)) {
    return failure;
  }
  RemoveStaleTemporaries(outputs, period_run
                                      ? std::string(FieldText(configuration.periods.snapshotdir))
                                      : std::string());

  // The user file is read while every output is held but none is replaced
  // yet, so that a reading that fails leaves yesterday's bulletins in place.
  std::optional<BoardReading> board;
  if (std::optional<Failure> failure = ReadTheBoard(
          user_fd.get(), user_path, layout, config,
          {.fives = outputs.Writes(kFives), .periods = period_run ? &*period_run : nullptr},
          board)) {
    return failure;
  }

  const ReadingBulletins from_reading = {.reading = *board,
                                         .config = config,
                                         .layout = layout,
                                         .colors = colors,
                                         .platform = platform,
                                         .start = start};
  for (OutputEntry& entry : outputs.bulletins()) {
    const BulletinKind& kind = *entry.bulletin;
    if (kind.period_days) {
      if (std::optional<FailedWrite> failed = period_run->Write(entry, colors, log)) {
        return FileFailure(kConsoleWrite, kLogWrite, failed->path, failed->error);
      }
    } else if (std::optional<Failure> failure = WriteFromTheReading(entry, from_reading, log)) {
      return failure;
    }
    // Period bulletins named without a snapshot folder are said to be left
    // out right after TALLY, where the run has always said it.
    if (&kind == &kTally) {
      WarnOfPeriodsWithoutFolder(configuration.periods, configuration.fives, log);
    }
  }
  if (period_run) {
    if (std::optional<FailedWrite> failed = period_run->KeepTheDaysSnapshot(log)) {
      return FileFailure(kConsoleWrite, kLogWrite, failed->path, failed->error);
    }
  }
  if (std::optional<Failure> failure = WriteTheWebPages(outputs, start)) {
    return failure;
  }

  log.Milestone(kSuccess);
  return std::nullopt;
}

}  // namespace

int RunGenerator(std::span<const std::string> args, const GeneratorPlatform& platform) {
  if (!args.empty() && args[0] == kCheckOption) return RunCheck(args.subspan(1), platform);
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
