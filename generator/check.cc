#include "generator/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "common/exit_codes.h"
#include "common/file_open.h"
#include "common/path.h"
#include "common/text_format.h"
#include "generator/board/user_scan.h"
#include "generator/board_reading.h"
#include "generator/bulletin_file.h"
#include "generator/input_files.h"
#include "generator/periods/period_run.h"
#include "generator/periods/snapshot_dates.h"
#include "generator/periods/snapshot_folder.h"
#include "generator/run_steps.h"
#include "generator/web/web_folder.h"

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
constexpr char kBulletinWhat[] = "%s bulletin";
constexpr char kBulletinOnDevice[] = "%s bulletin, a device written in place";
constexpr char kNewBulletinWhat[] = "%s bulletin, new";
constexpr char kIndexPage[] = "index.html";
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
/// that would end the run.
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
    Line(kRead, user_path,
         Format(kUserFileWhat,
                static_cast<unsigned long long>(FileSizeOf(user_fd.get()).value_or(0) /
                                                static_cast<unsigned>(record_size)),
                record_size));

    std::vector<PeriodBulletin> periods;
    if (MakesPeriodBulletins(configuration.periods)) {
      periods = PeriodBulletinsOf(configuration.periods);
      const std::size_t records_now =
          FileSizeOf(user_fd.get()).value_or(0) / static_cast<unsigned>(record_size);
      if (std::optional<Failure> failure =
              CheckSnapshotFolder(configuration, periods, records_now)) {
        return failure;
      }
    }

    std::vector<BulletinEntry> table = BulletinTable(config, periods);
    if (std::optional<Failure> failure = CheckBulletins(
            table, BoardFiles(user_fd.get(), configuration.fd.get(), log_fd_.get()))) {
      return failure;
    }
    if (std::optional<Failure> failure = ReadTheUserFile(user_fd.get(), user_path, configuration)) {
      return failure;
    }
    if (NamesPeriodsWithoutFolder(configuration.periods)) Warn(kLogNoFolder);
    for (const FileLine& line : later_lines_) Line(line.verb, line.path, line.what);
    return CheckWebFolder(configuration, table);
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

  /// The snapshot folder: made when it is missing, else opened and listed and
  /// each bulletin's base read as the run chooses it; the file lines of the
  /// bases, and of the day's snapshot and the one that the run would remove
  /// for later.
  std::optional<Failure> CheckSnapshotFolder(const RunConfiguration& configuration,
                                             std::span<const PeriodBulletin> periods,
                                             std::size_t records_now) {
    const std::string dir(FieldText(configuration.periods.snapshotdir));
    const std::string today = SnapshotFileName(DateOf(platform_.clock()));
    FileError error;
    if (IsMissing(dir)) {
      if (!MayWriteIn(SplitPath(dir).folder, error)) {
        return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
      }
      Line(kMake, dir, "snapshot folder");
      later_lines_.push_back({kWrite, PathInFolder(dir, today), "the day's snapshot"});
      return std::nullopt;
    }
    std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir, error);
    std::optional<PeriodRun> run;
    if (folder) {
      run = PeriodRun::Start(std::move(*folder),
                             {.bulletins = periods,
                              .config = configuration.record,
                              .layout = configuration.layout,
                              .start = platform_.clock(),
                              .records_now = records_now},
                             error);
    }
    if (!run) return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
    Line(kRead, dir, "snapshot folder");
    const PeriodRun::Foreseen foreseen = run->Foresee();
    for (std::size_t i = 0; i < periods.size(); ++i) {
      if (!foreseen.bases[i].empty()) {
        Line(kRead, foreseen.bases[i], Format(kBaseWhat, periods[i].name));
      }
    }
    for (const std::string& warning : foreseen.warnings) Warn(warning);
    if (run->day_snapshot() != nullptr) {
      const std::string path = PathInFolder(dir, today);
      if (!MayWriteIn(dir, error)) return FileFailure(kConsoleWrite, kLogWrite, path, error);
      later_lines_.push_back({kWrite, path, "the day's snapshot"});
      if (foreseen.removed) later_lines_.push_back({kRemove, *foreseen.removed, "snapshot"});
    }
    return std::nullopt;
  }

  /// Every bulletin of `table` as the run holds it, none touched.
  std::optional<Failure> CheckBulletins(std::span<BulletinEntry> table,
                                        std::vector<ForbiddenFile> forbidden) {
    for (const BulletinEntry& entry : table) {
      BulletinCheck check;
      FileError error;
      if (!CheckBulletin(entry.path, forbidden, check, error)) {
        return BulletinOpenFailure(entry, error);
      }
      if (!check.device) forbidden.push_back({check.identity, AlsoTheBulletin(entry.name)});
      const char* what = check.device   ? kBulletinOnDevice
                         : check.exists ? kBulletinWhat
                                        : kNewBulletinWhat;
      Line(kWrite, entry.path, Format(what, entry.name));
    }
    return std::nullopt;
  }

  /// The run's one reading of the user file, to its end.
  static std::optional<Failure> ReadTheUserFile(int user_fd, const std::string& path,
                                                const RunConfiguration& configuration) {
    UserScan scan(user_fd, configuration.layout);
    ReadBoard(scan, configuration.record, nullptr);
    if (scan.read_error()) {
      return FileFailure(kConsoleUserRead, kLogUserRead, path, *scan.read_error());
    }
    return std::nullopt;
  }

  /// With a web folder, its pages: the folder made when missing, written in.
  std::optional<Failure> CheckWebFolder(const RunConfiguration& configuration,
                                        std::span<const BulletinEntry> table) {
    const std::string folder(FieldText(configuration.web.webfolder));
    if (folder.empty()) return std::nullopt;
    FileError error;
    const bool missing = IsMissing(folder);
    if (!MayWriteIn(missing ? SplitPath(folder).folder : folder, error)) {
      // The run names the first page that it cannot write.
      return FileFailure(kConsoleWrite, kLogWrite,
                         PathInFolder(folder, PageFileName(table[0].name)), error);
    }
    if (missing) Line(kMake, folder, "web folder");
    for (const BulletinEntry& entry : table) {
      Line(kWrite, PathInFolder(folder, PageFileName(entry.name)),
           Format(kBulletinWhat, entry.name) + " page");
    }
    Line(kWrite, PathInFolder(folder, kIndexPage), "web index page");
    return std::nullopt;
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
