#include "generator/run.h"

#include <array>
#include <cstdint>
#include <optional>

#include "common/confrec.h"
#include "common/info_option.h"
#include "common/tail_block.h"
#include "common/text_format.h"
#include "common/version.h"
#include "generator/board_reading.h"
#include "generator/bulletin_colors.h"
#include "generator/bulletin_file.h"
#include "generator/input_files.h"
#include "generator/list_bulletin.h"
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
constexpr char kHelp[] =
    "Usage: vexal CFGFILE\n"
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
constexpr char kLogTallyOpen[] = "Can't open file %s for text write!\n";
constexpr char kLogOtherRecordSize[] =
    "* WARNING: %s holds %d-byte records, not %d-byte ones; set the record size with key N of "
    "vexalcfg\n";
constexpr char kConsoleWrite[] = "Can't write file %s!\n";
constexpr char kLogWrite[] = "* ERROR: Can't write file %s!\n";

/// A failed run: its console text and its log line (empty when there is none).
struct Failure {
  std::string console;
  std::string log;
};

Failure PathFailure(const char* console_format, const char* log_format, const std::string& path) {
  Failure f;
  AppendFormat(f.console, console_format, path.c_str());
  AppendFormat(f.log, log_format, path.c_str());
  return f;
}

Failure RecordSizeFailure(unsigned size, const std::string& config_path) {
  Failure f;
  AppendFormat(f.console, kConsoleRecordSize, size, config_path.c_str());
  AppendFormat(f.log, kLogRecordSize, size, config_path.c_str());
  return f;
}

/// The run log. Milestone and error lines go to the file at once, each with
/// the detail lines written since the one before, so a run makes a few appends
/// to the log instead of one per line, and a sysop watching it sees every step
/// as it is reached. What is still held is written when the log goes away.
/// Write errors on the log are not checked.
class RunLog : private ByteSink {
 public:
  explicit RunLog(UniqueFd fd) : fd_(std::move(fd)), text_(*this) {}
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  ~RunLog() override { Flush(); }

  /// Where lines are written; they are held until the next Flush.
  TextOut& text() { return text_; }

  /// Writes out the lines held; called after every milestone or error line.
  void Flush() {
    if (!held_.empty()) WriteFull(fd_.get(), held_);
    held_.clear();
  }

  /// Writes a milestone or error line and flushes it with the lines before.
  void Milestone(std::string_view line) {
    text_.Write(line);
    Flush();
  }

 private:
  void Put(std::string_view bytes) override { held_ += bytes; }

  UniqueFd fd_;
  std::string held_;
  TextOut text_;
};

/// The run after the log's banner and version line: reads the configuration
/// named by `args[0]`, opens the user file and all three bulletins before
/// writing any of them (so a path that cannot be opened leaves every bulletin
/// as it was), then writes APEX, DREGS and TALLY in that order, logging as it
/// goes. Returns the failure that ended the run, or nullopt when all three
/// bulletins were written and the success line logged. Every file opened here
/// is closed by the time it returns.
std::optional<Failure> Generate(std::span<const std::string> args,
                                const GeneratorPlatform& platform, const ClockReading& start,
                                RunLog& log) {
  if (args.empty()) return Failure{kConsoleNoArgs, kLogNoArgs};

  const std::string& config_path = args[0];
  UniqueFd config_fd = OpenConfigFile(config_path);
  if (!config_fd) return PathFailure(kConsoleConfigOpen, kLogConfigOpen, config_path);
  // One read of the record and the tail block that may follow it.
  std::array<unsigned char, kConfigFileReadSize> image;
  const std::size_t got = ReadFullAt(config_fd.get(), image, 0);
  if (got < kConfrecSize) return PathFailure(kConsoleConfigRead, kLogConfigRead, config_path);
  const Confrec config = DecodeConfrec(std::span(image).first<kConfrecSize>());
  const std::uint16_t record_size =
      DecodeTailBlock(std::span(image).subspan(kTailBlockAt, got - kTailBlockAt))
          .value_or(kOlderUserRecordSize);
  const std::optional<UserrecLayout> layout = LayoutOfRecordSize(record_size);
  if (!layout) return RecordSizeFailure(record_size, config_path);
  const BulletinColors colors = ColorsOf(config);

  const std::string user_path(FieldText(config.userfile));
  UniqueFd user_fd = OpenUserFile(user_path);
  if (!user_fd) return PathFailure(kConsoleUserOpen, kLogUserOpen, user_path);
  if (std::optional<std::uint64_t> size = FileSizeOf(user_fd.get())) {
    if (std::optional<UserrecLayout> fits = LayoutTheFileFitsInstead(*size, *layout)) {
      log.text().Printf(kLogOtherRecordSize, user_path.c_str(),
                        static_cast<int>(RecordSizeOf(*fits)),
                        static_cast<int>(RecordSizeOf(*layout)));
      log.Flush();
    }
  }

  const std::string apex_path(FieldText(config.toplistfile));
  const std::string dregs_path(FieldText(config.bottomlistfile));
  const std::string tally_path(FieldText(config.statsfile));
  UniqueFd apex_fd = OpenBulletin(apex_path);
  if (!apex_fd) return PathFailure(kConsoleBulletinOpen, kLogBulletinOpen, apex_path);
  UniqueFd dregs_fd = OpenBulletin(dregs_path);
  if (!dregs_fd) return PathFailure(kConsoleBulletinOpen, kLogBulletinOpen, dregs_path);
  UniqueFd tally_fd = OpenBulletin(tally_path);
  if (!tally_fd) return PathFailure(kConsoleBulletinOpen, kLogTallyOpen, tally_path);

  // The run's one reading of the user file: every bulletin is written from it.
  UserScan scan(user_fd.get(), *layout);
  const BoardReading reading = ReadBoard(scan, config);

  log.Milestone(kApexBegins);
  {
    BulletinFile file(std::move(apex_fd));
    TextOut out(file);
    BuildList(reading.apex, config, colors, start, out, log.text());
    if (!file.Close()) return PathFailure(kConsoleWrite, kLogWrite, apex_path);
  }
  log.Milestone(kApexDone);

  log.Milestone(kDregsBegins);
  {
    const ClockReading when = platform.clock();
    BulletinFile file(std::move(dregs_fd));
    TextOut out(file);
    BuildList(reading.dregs, config, colors, when, out, log.text());
    if (!file.Close()) return PathFailure(kConsoleWrite, kLogWrite, dregs_path);
  }
  log.Milestone(kDregsDone);

  log.Milestone(kTallyBegins);
  // The TALLY file stays open until the run ends, but everything written to it
  // is flushed and checked before its success line.
  BulletinFile tally(std::move(tally_fd));
  {
    const ClockReading when = platform.clock();
    TextOut out(tally);
    WriteTally(out, log.text(), reading.tally, colors, when);
    if (!tally.Flush()) return PathFailure(kConsoleWrite, kLogWrite, tally_path);
  }
  log.Milestone(kTallyDone);

  log.Milestone(kSuccess);
  return std::nullopt;
}

}  // namespace

int RunGenerator(std::span<const std::string> args, const GeneratorPlatform& platform) {
  switch (InfoOptionOf(args)) {
    case InfoOption::kHelp:
      platform.console(kHelp);
      return kExitSuccess;
    case InfoOption::kVersion: {
      std::string text;
      AppendFormat(text, kVersionInfo, kVersion);
      platform.console(text);
      return kExitSuccess;
    }
    case InfoOption::kNone:
      break;
  }
  const ClockReading start = platform.clock();
  UniqueFd log_fd = OpenRunLog(platform.log_path);
  if (!log_fd) {
    std::string message;
    AppendFormat(message, kConsoleLogOpen, platform.log_path.c_str());
    platform.console(message);
    return kExitFailure;
  }
  RunLog log(std::move(log_fd));
  log.text().Printf(kBanner, start.day, start.month, start.year, start.hour, start.minute);
  log.text().Printf(kVersionLine, kVersion);
  log.Flush();

  std::optional<Failure> failure = Generate(args, platform, start, log);
  if (!failure) return kExitSuccess;
  platform.console(failure->console);
  if (!failure->log.empty()) log.Milestone(failure->log);
  return kExitFailure;
}

}  // namespace vexal
