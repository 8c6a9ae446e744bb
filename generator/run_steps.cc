#include "generator/run_steps.h"

#include <cstdarg>
#include <cstdint>
#include <variant>

#include "common/config_read.h"
#include "common/text_format.h"
#include "generator/input_files.h"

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

}  // namespace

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
  return std::nullopt;
}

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

std::vector<ForbiddenFile> BoardFiles(int user_fd, int config_fd, int log_fd) {
  return {{FileIdentity::OfOpenFile(user_fd), kUserFileNotABulletin},
          {FileIdentity::OfOpenFile(config_fd), kConfigNotABulletin},
          {FileIdentity::OfOpenFile(log_fd), kLogNotABulletin}};
}

std::string AlsoTheBulletin(const char* name) { return Format(kAlsoABulletin, name); }

Failure BulletinOpenFailure(const BulletinEntry& entry, const FileError& error) {
  return FileFailure(kConsoleBulletinOpen, entry.open_log, entry.path, error);
}

std::optional<Failure> HoldBulletins(std::span<BulletinEntry> table,
                                     std::vector<ForbiddenFile> forbidden) {
  for (BulletinEntry& entry : table) {
    FileError error;
    entry.file.emplace(HeldBulletin::Open(entry.path, forbidden, error));
    if (!*entry.file) return BulletinOpenFailure(entry, error);
    if (!entry.file->is_device()) {
      forbidden.push_back({entry.file->identity(), AlsoTheBulletin(entry.name)});
    }
  }
  return std::nullopt;
}

}  // namespace vexal
