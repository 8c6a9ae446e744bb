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

#include "common/file_open.h"
#include "common/text_format.h"
#include "generator/board_reading.h"
#include "generator/bulletin_file.h"
#include "generator/input_files.h"
#include "generator/period_bulletins.h"
#include "generator/run_steps.h"
#include "generator/snapshot_dates.h"
#include "generator/snapshot_folder.h"
#include "generator/user_scan.h"
#include "generator/web_folder.h"

namespace vexal {
namespace {

// One line on standard output for every file the run would touch.
constexpr char kFileLine[] = "%s %s (%s)\n";
constexpr char kRead[] = "read";
constexpr char kWrite[] = "write";
constexpr char kAppend[] = "append";
constexpr char kMake[] = "make";
constexpr char kUserFileWhat[] = "user file, %llu records of %d bytes";
constexpr char kBulletinWhat[] = "%s bulletin";
constexpr char kBulletinOnDevice[] = "%s bulletin, a device written in place";
constexpr char kNewBulletinWhat[] = "%s bulletin, new";
constexpr char kIndexPage[] = "index.html";
constexpr char kMissingPath[] =
    "vexal: --check needs a configuration file: vexal --check CFGFILE\n";

/// The path of `name` in `folder` as the run names it: the folder as given, a
/// "/" unless it already ends in one, and the name.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

/// The folder part of `path` ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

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
    std::optional<std::string> day_snapshot;
    if (MakesPeriodBulletins(configuration.periods)) {
      if (std::optional<Failure> failure =
              CheckSnapshotFolder(configuration.periods, day_snapshot)) {
        return failure;
      }
      periods = PeriodBulletinsOf(configuration.periods);
    }

    std::vector<BulletinEntry> table = BulletinTable(config, periods);
    if (std::optional<Failure> failure = CheckBulletins(
            table, BoardFiles(user_fd.get(), configuration.fd.get(), log_fd_.get()))) {
      return failure;
    }
    if (std::optional<Failure> failure = ReadTheUserFile(user_fd.get(), user_path, configuration)) {
      return failure;
    }
    if (day_snapshot) Line(kWrite, *day_snapshot, "the day's snapshot");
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
        IsMissing(path) ? MayWriteIn(FolderOf(path), error)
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

  /// The snapshot folder: made when it is missing, else opened and listed;
  /// `day_snapshot` is the day's snapshot when the folder holds none yet.
  std::optional<Failure> CheckSnapshotFolder(const PeriodBlock& periods,
                                             std::optional<std::string>& day_snapshot) {
    const std::string dir(FieldText(periods.snapshotdir));
    const std::string today = SnapshotFileName(DateOf(platform_.clock()));
    FileError error;
    if (IsMissing(dir)) {
      if (!MayWriteIn(FolderOf(dir), error)) {
        return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
      }
      Line(kMake, dir, "snapshot folder");
      day_snapshot = InFolder(dir, today);
      return std::nullopt;
    }
    std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir, error);
    if (!folder) return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
    Line(kRead, dir, "snapshot folder");
    const std::vector<CalendarDate> dates = folder->List();
    if (std::find(dates.begin(), dates.end(), DateOf(platform_.clock())) == dates.end()) {
      day_snapshot = InFolder(dir, today);
      if (!MayWriteIn(dir, error)) {
        return FileFailure(kConsoleWrite, kLogWrite, *day_snapshot, error);
      }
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
    ReadBoard(scan, configuration.record, std::nullopt);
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
    if (!MayWriteIn(missing ? FolderOf(folder) : folder, error)) {
      // The run names the first page that it cannot write.
      return FileFailure(kConsoleWrite, kLogWrite, InFolder(folder, PageFileName(table[0].name)),
                         error);
    }
    if (missing) Line(kMake, folder, "web folder");
    for (const BulletinEntry& entry : table) {
      Line(kWrite, InFolder(folder, PageFileName(entry.name)),
           Format(kBulletinWhat, entry.name) + " page");
    }
    Line(kWrite, InFolder(folder, kIndexPage), "web index page");
    return std::nullopt;
  }

  const GeneratorPlatform& platform_;
  std::string& out_;
  UniqueFd log_fd_;
};

}  // namespace

int RunCheck(std::span<const std::string> args, const GeneratorPlatform& platform) {
  if (args.empty()) {
    platform.errors(kMissingPath);
    return kExitFailure;
  }
  std::string out;
  std::optional<Failure> failure;
  try {
    failure = Check(platform, out).Run(args[0]);
  } catch (const std::bad_alloc&) {
    failure = Failure{{}, {}, Format(kReason, args[0].c_str(), std::strerror(ENOMEM))};
  }
  platform.console(out);
  if (!failure) return kExitSuccess;
  platform.errors(failure->console + failure->reason);
  return kExitFailure;
}

}  // namespace vexal
