#include "generator/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "common/exit_codes.h"
#include "common/file_open.h"
#include "common/path.h"
#include "common/text_format.h"
#include "generator/board_reading.h"
#include "generator/input_files.h"
#include "generator/periods/period_run.h"
#include "generator/periods/snapshot_dates.h"
#include "generator/run_outputs.h"
#include "generator/run_steps.h"

namespace vexal {
namespace {

// One line on standard output for every file the run would touch.
constexpr char kFileLine[] = "%s %s (%s)\n";
constexpr char kRead[] = "read";
constexpr char kWrite[] = "write";
constexpr char kAppend[] = "append";
constexpr char kMake[] = "make";
constexpr char kRemove[] = "remove";
constexpr char kBaseWhat[] = "%s compares with it";
constexpr char kUserFileWhat[] = "user file, %llu records of %d bytes";
constexpr char kOnDevice[] = "%s, a device written in place";
constexpr char kNew[] = "%s, new";
constexpr char kMissingPath[] =
    "vexal: --check needs a configuration file: vexal --check CFGFILE\n";

/// Whether the run may make files in the folder `folder`; `error` says why not.
bool MayWriteIn(const std::string& folder, FileError& error) {
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
  error = FileError::FromErrno();
  return false;
}

/// Whether `path` names nothing yet (so that the run would make it).
bool IsMissing(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

/// The dry run itself, its file lines into `out`; Run returns the failure
/// that would end the run. It takes the run's own steps (run_steps.h) in the
/// run's order, in their dry-run mode.
class Check {
 public:
  Check(const GeneratorPlatform& platform, std::string& out) : platform_(platform), out_(out) {}

  std::optional<Failure> Run(const std::string& config_path) {
    if (std::optional<Failure> failure = CheckLog()) return failure;
    RunConfiguration configuration;
    if (std::optional<Failure> failure = ReadConfiguration(config_path, configuration)) {
      return failure;
    }
    Line(kRead, config_path, "configuration");
    const Confrec& config = configuration.record;
    const std::string user_path(FieldText(config.userfile));
    UniqueFd user_fd;
    if (std::optional<Failure> failure =
            OpenBoardUserFile(user_path, configuration.layout, user_fd)) {
      return failure;
    }
    const int record_size = static_cast<int>(RecordSizeOf(configuration.layout));
    const std::size_t records_now =
        FileSizeOf(user_fd.get()).value_or(0) / static_cast<unsigned>(record_size);
    Line(kRead, user_path,
         Format(kUserFileWhat, static_cast<unsigned long long>(records_now), record_size));

    RunOutputs outputs(config, configuration.periods, configuration.web, configuration.fives);
    const std::vector<const BulletinKind*> periods = outputs.PeriodBulletins();
    if (!periods.empty()) {
      if (std::optional<Failure> failure =
              CheckSnapshotFolder(configuration, {.bulletins = periods,
                                                  .config = config,
                                                  .layout = configuration.layout,
                                                  .start = platform_.clock(),
                                                  .records_now = records_now})) {
        return failure;
      }
    }

    const BoardFiles board =
        BoardFilesOf(user_fd.get(), configuration.fd.get(), log_fd_.get(), platform_.log_path);
    std::optional<Failure> failure = HoldBulletins(outputs, board, StepMode::kCheck);
    BulletinLines(outputs);
    if (failure) return failure;
    bool web_missing = false;
    failure = HoldWebPages(outputs, board, StepMode::kCheck, web_missing);
    for (const FileLine& line : later_lines_) Line(line.verb, line.path, line.what);
    PageLines(outputs, web_missing);
    if (failure) return failure;

    std::optional<BoardReading> reading;
    if (std::optional<Failure> read_failure =
            ReadTheBoard(user_fd.get(), user_path, configuration.layout, config, {}, reading)) {
      return read_failure;
    }
    if (const char* warning = NoFolderWarning(configuration.periods, configuration.fives)) {
      Warn(warning);
    }
    return std::nullopt;
  }

 private:
  void Line(const char* verb, const std::string& path, const std::string& what) {
    AppendFormat(out_, kFileLine, verb, path.c_str(), what.c_str());
  }

  /// The run log as the run opens it: appended to when it exists, made in its
  /// folder when it does not.
  std::optional<Failure> CheckLog() {
    const std::string& path = platform_.log_path;
    FileError error;
    const bool opened =
        IsMissing(path) ? MayWriteIn(SplitPath(path).folder, error)
                        : (log_fd_ = OpenFile(path, {.flags = O_WRONLY | O_APPEND}, error)).valid();
    if (!opened) {
      Failure f;
      AppendFormat(f.console, kConsoleLogOpen, path.c_str());
      AppendFormat(f.reason, kReason, path.c_str(), error.Reason().c_str());
      return f;
    }
    Line(kAppend, path, "run log");
    return std::nullopt;
  }

  /// The snapshot folder as the run takes it (StartPeriods): when there,
  /// opened and listed and each bulletin's base read as the run chooses it;
  /// the file lines of the folder and the bases, and for later those of the
  /// day's snapshot and the one that the run would remove.
  std::optional<Failure> CheckSnapshotFolder(const RunConfiguration& configuration,
                                             const PeriodRunSetup& setup) {
    const std::string dir(FieldText(configuration.periods.snapshotdir));
    const std::string today = SnapshotFileName(DateOf(setup.start));
    std::optional<PeriodRun> run;
    bool missing = false;
    if (std::optional<Failure> failure =
            StartPeriods(configuration, setup, StepMode::kCheck, run, missing)) {
      return failure;
    }
    if (missing) {
      Line(kMake, dir, "snapshot folder");
      later_lines_.push_back({kWrite, PathInFolder(dir, today), "the day's snapshot"});
      return std::nullopt;
    }
    Line(kRead, dir, "snapshot folder");
    const PeriodRun::Foreseen foreseen = run->Foresee();
    for (std::size_t i = 0; i < setup.bulletins.size(); ++i) {
      if (!foreseen.bases[i].empty()) {
        Line(kRead, foreseen.bases[i], Format(kBaseWhat, setup.bulletins[i]->name));
      }
    }
    for (const std::string& warning : foreseen.warnings) Warn(warning);
    if (run->day_snapshot() != nullptr) {
      const std::string path = PathInFolder(dir, today);
      FileError error;
      if (!MayWriteIn(dir, error)) return FileFailure(kConsoleWrite, kLogWrite, path, error);
      later_lines_.push_back({kWrite, path, "the day's snapshot"});
      if (foreseen.removed) later_lines_.push_back({kRemove, *foreseen.removed, "snapshot"});
    }
    return std::nullopt;
  }

  /// The lines of the bulletins that the run would hold.
  void BulletinLines(const RunOutputs& outputs) {
    for (const OutputEntry& entry : outputs.bulletins()) {
      if (!entry.held) continue;
      const std::string what = entry.What();
      Line(kWrite, entry.path,
           entry.located.is_device() ? Format(kOnDevice, what.c_str())
           : entry.located.exists    ? what
                                     : Format(kNew, what.c_str()));
    }
  }

  /// The lines of the web folder, when the run would make it, and of the
  /// pages that the run would hold (all of them in a folder it would make).
  void PageLines(RunOutputs& outputs, bool web_missing) {
    if (web_missing) Line(kMake, outputs.web_folder(), "web folder");
    for (const OutputEntry& entry : outputs.pages()) {
      if (entry.held || web_missing) Line(kWrite, entry.path, entry.What());
    }
  }

  /// Keeps the warning `line` of the run's log for standard error, without
  /// its "* ".
  void Warn(std::string_view line) {
    if (line.starts_with("* ")) line.remove_prefix(2);
    warnings_ += line;
  }

  /// A file line that comes after the bulletins' lines, as the run writes
  /// that file after them.
  struct FileLine {
    const char* verb;
    std::string path;
    std::string what;
  };

  const GeneratorPlatform& platform_;
  std::string& out_;
  UniqueFd log_fd_;
  std::vector<FileLine> later_lines_;

 public:
  /// The warnings that the run would give, as its standard error has them.
  std::string warnings_;
};

}  // namespace

int RunCheck(std::span<const std::string> args, const GeneratorPlatform& platform) {
  if (args.empty()) {
    platform.errors(kMissingPath);
    return kExitFailure;
  }
  std::string out;
  std::string warnings;
  std::optional<Failure> failure;
  try {
    Check check(platform, out);
    failure = check.Run(args[0]);
    warnings = std::move(check.warnings_);
  } catch (const std::bad_alloc&) {
    failure = Failure{{}, {}, Format(kReason, args[0].c_str(), std::strerror(ENOMEM))};
  }
  platform.console(out);
  if (!warnings.empty()) platform.errors(warnings);
  if (!failure) return kExitSuccess;
  platform.errors(failure->console + failure->reason);
  return kExitFailure;
}

}  // namespace vexal
