#include "generator/run_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <variant>

#include "common/config_read.h"
#include "common/file_open.h"
#include "common/path.h"
#include "common/text_format.h"
#include "generator/board/user_scan.h"
#include "generator/input_files.h"
#include "generator/periods/snapshot_folder.h"
#include "generator/web/web_folder.h"

namespace vexal {
namespace {

constexpr char kConsoleConfigOpen[] = "Can't open file %s for rb!\n";
constexpr char kLogConfigOpen[] = "* ERROR: Can't open file %s for binary read!\n";
constexpr char kConsoleConfigRead[] = "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n";
constexpr char kLogConfigRead[] = "* ERROR: Can't read configuration file %s!\n";
// The program's name before its refusal of a file that is no configuration.
constexpr char kProgram[] = "vexal";
constexpr char kConsoleRecordSize[] = "FATAL ERROR: UNKNOWN USER RECORD SIZE %u IN %s!!!\n";
constexpr char kLogRecordSize[] = "* ERROR: Unknown user record size %u in %s!\n";
constexpr char kConsoleUserOpen[] = "FATAL ERROR: CAN'T OPEN BBBS USER FILE %s!!!\n";
constexpr char kLogUserOpen[] = "* ERROR: Can't open BBBS user file %s for binary read!\n";
// A bulletin or web page whose path is refused or cannot be held; the log
// lines are the bulletin table's (bulletin_kinds.h).
constexpr char kConsoleBulletinOpen[] = "Can't open file %s for writing!\n";
// A user file that plainly holds the other layout's records.
constexpr char kConsoleOtherRecordSize[] =
    "FATAL ERROR: BBBS USER FILE %s HOLDS %d-BYTE RECORDS!!!\n";
constexpr char kLogOtherRecordSize[] =
    "* ERROR: %s holds %d-byte records, not %d-byte ones; set the record size with key N of "
    "vexalcfg!\n";
constexpr char kReasonOtherRecordSize[] =
    "vexal: %s holds %d-byte records, not %d-byte ones; set the record size with key N of "
    "vexalcfg\n";
// The reasons why a bulletin's or a web page's path is refused before
// anything is touched.
constexpr char kUserFileNotABulletin[] = "the BBBS user file, not a bulletin";
constexpr char kConfigNotABulletin[] = "the configuration file, not a bulletin";
constexpr char kLogNotABulletin[] = "the run log, not a bulletin";
constexpr char kUserFileNotAPage[] = "the BBBS user file, not a web page";
constexpr char kConfigNotAPage[] = "the configuration file, not a web page";
constexpr char kLogNotAPage[] = "the run log, not a web page";
constexpr char kAlsoAnOutput[] = "also the %s";

}  // namespace

// Formats both texts from one argument list, so the two formats must take the same arguments in
// the same order. The reason stays empty.
Failure FailureOf(const char* console_format, const char* log_format, ...) {
  Failure f;
  va_list args;
  va_start(args, log_format);
  va_list again;
  // Formatting uses up a va_list, so the log text needs a copy taken before the console text is
  // made.
  va_copy(again, args);
  AppendFormatV(f.console, console_format, args);
  AppendFormatV(f.log, log_format, again);
  va_end(again);
  va_end(args);
  return f;
}

// The path is the sole argument of both formats, so each may hold just one %s; the system's reason
// goes into the third text.
Failure FileFailure(const char* console_format, const char* log_format, const std::string& path,
                    const FileError& error) {
  Failure f = FailureOf(console_format, log_format, path.c_str());
  AppendFormat(f.reason, kReason, path.c_str(), error.Reason().c_str());
  return f;
}

std::optional<Failure> ReadConfiguration(const std::string& path, RunConfiguration& configuration) {
  FileError error;
  configuration.fd = OpenConfigFile(path, error);
  // A FIFO, a socket or a device is a configuration that cannot be read.
  if (!configuration.fd && error.IsNotRegular()) {
    return FileFailure(kConsoleConfigRead, kLogConfigRead, path, error);
  }
  if (!configuration.fd) return FileFailure(kConsoleConfigOpen, kLogConfigOpen, path, error);
  const ConfigRead read = ReadConfigFile(configuration.fd.get());
  if (const auto* failed = std::get_if<FileError>(&read.outcome)) {
    return FileFailure(kConsoleConfigRead, kLogConfigRead, path, *failed);
  }
  if (const auto* refused = std::get_if<RefusedConfig>(&read.outcome)) {
    Failure f = FailureOf(kConsoleConfigRead, kLogConfigRead, path.c_str());
    f.reason = RefusalLine(kProgram, path, *refused);
    return f;
  }
  const ConfigContents& contents = std::get<ConfigContents>(read.outcome);
  configuration.record = contents.record;
  const std::uint16_t record_size = contents.record_size.value_or(kOlderUserRecordSize);
  const std::optional<UserrecLayout> layout = LayoutOfRecordSize(record_size);
  if (!layout) return FailureOf(kConsoleRecordSize, kLogRecordSize, record_size, path.c_str());
  configuration.layout = *layout;
  configuration.periods = contents.periods.value_or(PeriodBlock{});
  configuration.web = contents.web.value_or(WebBlock{});
  configuration.fives = contents.fives.value_or(FivesBlock{});
  return std::nullopt;
}

std::optional<Failure> OpenBoardUserFile(const std::string& path, UserrecLayout layout,
                                         UniqueFd& fd) {
  FileError error;
  fd = OpenUserFile(path, error);
  if (!fd) return FileFailure(kConsoleUserOpen, kLogUserOpen, path, error);
  // When the size cannot be told, the layout check is left out and the file is accepted as opened.
  if (std::optional<std::uint64_t> size = FileSizeOf(fd.get())) {
    if (std::optional<UserrecLayout> fits = LayoutTheFileFitsInstead(*size, layout)) {
      const int holds = static_cast<int>(RecordSizeOf(*fits));
      const int configured = static_cast<int>(RecordSizeOf(layout));
      Failure f;
      // The console text takes one size and the other two take both, so each is formatted on its
      // own. With 273 configured and a file that fits 239, `holds` is 239 and `configured` 273.
      AppendFormat(f.console, kConsoleOtherRecordSize, path.c_str(), holds);
      AppendFormat(f.log, kLogOtherRecordSize, path.c_str(), holds, configured);
      AppendFormat(f.reason, kReasonOtherRecordSize, path.c_str(), holds, configured);
      return f;
    }
  }
  return std::nullopt;
}

BoardFiles BoardFilesOf(int user_fd, int config_fd, int log_fd, const std::string& log_path) {
  return {.user = FileIdentity::OfOpenFile(user_fd),
          .config = FileIdentity::OfOpenFile(config_fd),
          .log = log_fd >= 0 ? FileIdentity::OfOpenFile(log_fd)
                             : FileIdentity::OfMissingFile(log_path)};
}

namespace {

/// The files that `entry` must not be: the board's, with the reasons for
/// its role, and each output before it in `outputs` that is no device.
std::vector<ForbiddenFile> ForbiddenFor(const OutputEntry& entry, const BoardFiles& board,
                                        std::span<const OutputEntry> outputs) {
  const bool page = entry.role != OutputRole::kBulletin;
  std::vector<ForbiddenFile> forbidden = {
      {board.user, page ? kUserFileNotAPage : kUserFileNotABulletin},
      {board.config, page ? kConfigNotAPage : kConfigNotABulletin},
      {board.log, page ? kLogNotAPage : kLogNotABulletin}};
  for (const OutputEntry& earlier : outputs) {
    if (&earlier == &entry) break;
    if (!earlier.located.is_device()) {
      forbidden.push_back(
          {earlier.located.identity, Format(kAlsoAnOutput, earlier.What().c_str())});
    }
  }
  return forbidden;
}

/// The failure of the output `entry` whose path is refused or cannot be
/// held for `error`.
Failure OutputOpenFailure(const OutputEntry& entry, const FileError& error) {
  const char* log =
      entry.role == OutputRole::kBulletin ? entry.bulletin->open_log : kLogBulletinOpen;
  return FileFailure(kConsoleBulletinOpen, log, entry.path, error);
}

/// Locates the output `entry`, one of `outputs`, and holds it with
/// `durability` (in the dry run, probes it).
std::optional<Failure> HoldOutput(OutputEntry& entry, std::span<const OutputEntry> outputs,
                                  const BoardFiles& board, Durability durability, StepMode mode) {
  FileError error;
  if (!LocateFile(entry.path, ForbiddenFor(entry, board, outputs), entry.located, error)) {
    return OutputOpenFailure(entry, error);
  }
  if (mode == StepMode::kCheck) {
    if (!ReplacedFile::Probe(entry.located, error)) return OutputOpenFailure(entry, error);
  } else {
    entry.file.emplace(ReplacedFile::Hold(entry.located, durability, error));
    if (!*entry.file) return OutputOpenFailure(entry, error);
  }
  entry.held = true;
  return std::nullopt;
}

/// Checks the folder `path` that the run writes into: refused when it is
/// another account's symbolic link, or something that is no folder; when it
/// is missing, refused when it is the path of one of `outputs` (a new
/// bulletin's), and otherwise made in a run (checked for making in the dry
/// run, `missing` set). Returns the failure in the folder's lines, its log
/// line `log_format`.
std::optional<Failure> CheckOutputFolder(const std::string& path, const char* log_format,
                                         std::span<const OutputEntry> outputs, StepMode mode,
                                         bool& missing) {
  missing = false;
  FileError error;
  // "web/" names the link "web" itself, not what it points at.
  std::string named(path);
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  if (std::optional<FileError> refused = RefuseForeignLink(named)) {
    return FileFailure(kConsoleFolderOpen, log_format, path, *refused);
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::nullopt;
    return FileFailure(kConsoleFolderOpen, log_format, path, FileError::Of(ENOTDIR));
  }
  if (errno != ENOENT) {
    return FileFailure(kConsoleFolderOpen, log_format, path, FileError::FromErrno());
  }
  const FileIdentity identity = FileIdentity::OfMissingFile(named);
  for (const OutputEntry& output : outputs) {
    if (!identity.resolved.empty() && output.located.identity == identity) {
      return FileFailure(kConsoleFolderOpen, log_format, path,
                         FileError::Because(Format(kAlsoAnOutput, output.What().c_str())));
    }
  }
  if (mode == StepMode::kRun) {
    if (!MakeFolder(path, error)) return FileFailure(kConsoleFolderOpen, log_format, path, error);
    return std::nullopt;
  }
  missing = true;
  if (::faccessat(AT_FDCWD, SplitPath(named).folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return FileFailure(kConsoleFolderOpen, log_format, path, FileError::FromErrno());
  }
  return std::nullopt;
}

}  // namespace

std::optional<Failure> StartPeriods(const RunConfiguration& configuration,
                                    const PeriodRunSetup& setup, StepMode mode,
                                    std::optional<PeriodRun>& run, bool& missing) {
  const std::string dir(FieldText(configuration.periods.snapshotdir));
  if (std::optional<Failure> failure = CheckOutputFolder(dir, kLogFolderOpen, {}, mode, missing)) {
    return failure;
  }
  if (missing) return std::nullopt;
  FileError error;
  std::optional<SnapshotFolder> folder = SnapshotFolder::Open(dir, error);
  if (folder) run = PeriodRun::Start(std::move(*folder), setup, error);
  if (!run) return FileFailure(kConsoleFolderOpen, kLogFolderOpen, dir, error);
  return std::nullopt;
}

std::optional<Failure> HoldBulletins(RunOutputs& outputs, const BoardFiles& board, StepMode mode) {
  for (OutputEntry& entry : outputs.bulletins()) {
    if (std::optional<Failure> failure =
            HoldOutput(entry, outputs.bulletins(), board, Durability::kFlushedToDisk, mode)) {
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<Failure> HoldWebPages(RunOutputs& outputs, const BoardFiles& board, StepMode mode,
                                    bool& missing) {
  missing = false;
  if (outputs.web_folder().empty()) return std::nullopt;
  if (std::optional<Failure> failure = CheckOutputFolder(outputs.web_folder(), kLogWebFolderOpen,
                                                         outputs.bulletins(), mode, missing)) {
    return failure;
  }
  // In a folder that the run would make there is nothing a page could be.
  if (missing) return std::nullopt;
  const std::span<const OutputEntry> all = outputs.all();
  for (OutputEntry& entry : outputs.pages()) {
    // Every run writes the pages anew: they are not flushed to disk.
    if (std::optional<Failure> failure =
            HoldOutput(entry, all, board, Durability::kReplacedOnly, mode)) {
      return failure;
    }
  }
  return std::nullopt;
}

void RemoveStaleTemporaries(const RunOutputs& outputs, const std::string& snapshot_folder) {
  std::vector<std::string> folders;
  for (const OutputEntry& entry : outputs.all()) {
    // A device's folder (/dev) is no folder that the run writes into.
    if (entry.role != OutputRole::kBulletin || entry.located.is_device()) continue;
    if (std::find(folders.begin(), folders.end(), entry.located.folder) == folders.end()) {
      folders.push_back(entry.located.folder);
    }
  }
  for (const std::string& folder : folders) RemoveStaleTemporaries(folder, nullptr);
  // Earlier releases wrote the pages' and the snapshots' temporary files
  // there as "NAME.PID.tmp".
  if (!outputs.web_folder().empty()) {
    RemoveStaleTemporaries(outputs.web_folder(), IsPageFileName);
  }
  if (!snapshot_folder.empty()) RemoveStaleTemporaries(snapshot_folder, IsSnapshotFileName);
}

std::optional<Failure> ReadTheBoard(int user_fd, const std::string& path, UserrecLayout layout,
                                    const Confrec& config, const OptionalCollectors& optional,
                                    std::optional<BoardReading>& reading) {
  UserScan scan(user_fd, layout);
  reading.emplace(ReadBoard(scan, config, optional));
  if (scan.read_error()) {
    return FileFailure(kConsoleUserRead, kLogUserRead, path, *scan.read_error());
  }
  return std::nullopt;
}

}  // namespace vexal
