// Fuzz target for a whole generator run, in-process. The input is split into
// a variant byte, a configuration image (up to 691 bytes, zero-padded), for
// some variants two bytes of a record size, and the user file (at most 64
// whole records and a partial one, so each run is quick). Both files go into
// a fresh temporary directory; the four paths of the configuration are first
// pointed into it, never outside. The variant byte chooses what the run meets:
//   low 3 bits 0-3  the configuration and user file as given, and after the
//                   record, by the high bits % 4: 0 no tail block, 1 a block
//                   naming 239-byte records, 2 one naming 273-byte records,
//                   3 one naming the size taken from the input (a run with an
//                   unknown size must fail and leave every bulletin untouched);
//                   with high bit 4 (value 4) a period block follows (right
//                   after the record when there is no tail block, where it
//                   does not count), naming WEEK and MONTH bulletins and a
//                   snapshot folder in the directory, without the WEEK path
//                   when high bit 16 is set and without the MONTH path when
//                   high bit 8 is; then come two bytes, the days back (% 64)
//                   of two snapshots, two bytes of a length (at most 4096)
//                   and that many bytes, the content of both snapshots, and
//                   one byte of FIVES bits: with bit 1 the web block and the
//                   FIVES block follow the period block, naming the FIVES
//                   bulletin with bit 2, WEEK FIVES with bit 4 and MONTH
//                   FIVES with bit 8, and the web folder with bit 32 (none
//                   without); with bit 16 the period block names no snapshot
//                   folder
//              4    no user file
//              5    the user file's path is a directory
//              6    a bulletin path (APEX, DREGS, TALLY by the high bits % 3) is a
//                   directory (the run must fail and leave no bulletin behind)
//              7    a short configuration file (high bits * 21 bytes), or, when
//                   the high bits are 31, a configuration path that is a directory
// The run uses a fixed clock and a log in the directory. Afterwards every
// bulletin must be a DOS text (each "\n" preceded by "\r", a non-empty file
// ending in CR LF), the log block must end with the closing line of a
// successful run or with one of the error lines, the exit code must agree
// with it, and standard error must hold only warnings and, after a failure, at
// most one line with its reason. The snapshot folder must hold nothing but
// snapshots, and after a successful run the snapshot of the run's date, which
// parses unless it was one of the two given. Each FIVES bulletin that the
// run makes is a DOS text of 24 lines (more where a colour slot holds a line
// end); one of a period named without a
// snapshot folder is not written, and standard error names the bulletins
// left out in the words of the bulletins named; with a web folder each
// bulletin made has its page, and the index is written. Any violation aborts.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/web_block.h"
#include "generator/board/userrec.h"
#include "generator/periods/snapshot.h"
#include "generator/periods/snapshot_dates.h"
#include "generator/run.h"
#include "tests/support/files.h"
#include "tests/support/generator_platform.h"

namespace {

/// At most 64 whole records and a partial one of `record_size` bytes.
constexpr std::size_t MaxUserBytes(std::size_t record_size) {
  return 64 * record_size + record_size - 1;
}

constexpr std::string_view kSuccessLine = "* VEXAL is terminating: Execution SUCCESSFULL\r\n";

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_generator: %s\n", what);
    std::abort();
  }
}

void Spill(const std::string& path, std::string_view bytes) {
  Check(vexal::testing::TryWriteFile(path, bytes), "cannot write an input file");
}

/// The number of lines of a text, each ended by CR LF.
std::size_t CrLfLines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string_view::npos; at += 2) {
    ++lines;
  }
  return lines;
}

/// Whether a colour slot of `config` holds a line end, which the bulletins
/// write as it stands: each one it colours then has more lines.
bool ColoursHoldALineEnd(const vexal::Confrec& config) {
  for (const vexal::ColorField* slot :
       {&config.fupcolor, &config.fdowncolor, &config.bupcolor, &config.bdowncolor,
        &config.callscolor, &config.msgcolor, &config.namecolor, &config.rankcolor,
        &config.linecolor, &config.pointscolor, &config.endcolor}) {
    if (vexal::FieldText(*slot).find('\n') != std::string_view::npos) return true;
  }
  return false;
}

/// Every "\n" comes as CR LF, and a file that holds anything ends with CR LF.
bool IsDosText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return text.empty() || text.ends_with("\r\n");
}

/// The last line of the log, with its CR LF.
std::string_view LastLine(std::string_view log) {
  std::size_t at = log.size() >= 2 ? log.rfind('\n', log.size() - 2) : std::string_view::npos;
  return at == std::string_view::npos ? log : log.substr(at + 1);
}

/// The run's date; the clock is fixed.
constexpr vexal::ClockReading kRunClock{7, 3, 2026, 4, 5};
/// The most bytes of the snapshots taken from the input.
constexpr std::size_t kMaxSnapshotBytes = 4096;

/// The next `n` bytes of the input (fewer where it ends), which then starts
/// after them.
std::string_view Take(const std::uint8_t*& data, std::size_t& size, std::size_t n) {
  if (n > size) n = size;
  std::string_view taken(reinterpret_cast<const char*>(data), n);
  data += n, size -= n;
  return taken;
}

bool IsErrorLine(std::string_view line) {
  // All failure lines start with "* ERROR: " but that of a TALLY file that
  // cannot be opened.
  return line.starts_with("* ERROR: ") ||
         (line.starts_with("Can't open file ") && line.ends_with(" for text write!\r\n"));
}

/// Standard error holds only warning lines, then, for a failed run, at most
/// one line with the system's reason.
bool StandardErrorIsWellFormed(std::string_view errors, int code) {
  bool reason_seen = false;
  while (!errors.empty()) {
    const std::size_t end = errors.find('\n');
    if (end == std::string_view::npos || reason_seen) return false;
    const std::string_view line = errors.substr(0, end);
    errors.remove_prefix(end + 1);
    if (line.starts_with("WARNING: ")) continue;
    if (code == 0 || !line.starts_with("vexal: ")) return false;
    reason_seen = true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned variant = data[0] & 7u;
  const unsigned parameter = data[0] >> 3;
  ++data, --size;

  vexal::ConfrecImage image{};
  const std::size_t config_bytes = size < image.size() ? size : image.size();
  std::memcpy(image.data(), data, config_bytes);
  data += config_bytes, size -= config_bytes;
  const unsigned tail = variant < 4 ? parameter % 4 : 0;
  std::uint16_t record_size =
      tail == 2 ? vexal::kCurrentUserRecordSize : vexal::kOlderUserRecordSize;
  if (tail == 3 && size >= 2) {
    record_size = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    data += 2, size -= 2;
  }
  const bool period = variant < 4 && (parameter & 4) != 0;
  unsigned days_back[2] = {0, 0};
  std::string_view snapshot_bytes;
  unsigned fives_bits = 0;
  if (period) {
    const std::string_view days = Take(data, size, 2);
    for (std::size_t i = 0; i < days.size(); ++i) {
      days_back[i] = static_cast<unsigned char>(days[i]) % 64;
    }
    const std::string_view length = Take(data, size, 2);
    std::size_t n = length.size() == 2 ? static_cast<unsigned char>(length[0]) |
                                             (static_cast<unsigned char>(length[1]) << 8)
                                       : 0;
    snapshot_bytes = Take(data, size, n < kMaxSnapshotBytes ? n : kMaxSnapshotBytes);
    const std::string_view bits = Take(data, size, 1);
    if (!bits.empty()) fives_bits = static_cast<unsigned char>(bits[0]);
  }
  const bool known_size =
      record_size == vexal::kOlderUserRecordSize || record_size == vexal::kCurrentUserRecordSize;
  const std::size_t max_user_bytes =
      MaxUserBytes(record_size == vexal::kCurrentUserRecordSize ? vexal::kCurrentUserRecordSize
                                                                : vexal::kOlderUserRecordSize);
  const std::string_view users(reinterpret_cast<const char*>(data),
                               size < max_user_bytes ? size : max_user_bytes);

  vexal::testing::TempDir dir;
  const std::string config_path = dir.File("board.cfg");
  const std::string bulletins[3] = {dir.File("apex.ans"), dir.File("dregs.ans"),
                                    dir.File("tally.ans")};
  vexal::Confrec config = vexal::DecodeConfrec(image);
  vexal::SetFieldText(config.userfile, dir.File("users.dat"));
  vexal::SetFieldText(config.toplistfile, bulletins[0]);
  vexal::SetFieldText(config.bottomlistfile, bulletins[1]);
  vexal::SetFieldText(config.statsfile, bulletins[2]);
  const vexal::ConfrecImage fixed = vexal::EncodeConfrec(config);
  std::string config_file(reinterpret_cast<const char*>(fixed.data()), fixed.size());
  if (tail != 0) {
    const vexal::TailBlockImage block = vexal::EncodeTailBlock(record_size);
    config_file.append(block.begin(), block.end());
  }
  const std::string snapshot_dir = dir.File("snapshots");
  const std::string period_bulletins[2] = {dir.File("week.ans"), dir.File("month.ans")};
  vexal::PeriodBlock period_block;
  if ((parameter & 16) == 0) vexal::SetFieldText(period_block.weeklistfile, period_bulletins[0]);
  if ((parameter & 8) == 0) vexal::SetFieldText(period_block.monthlistfile, period_bulletins[1]);
  if ((fives_bits & 16) == 0) vexal::SetFieldText(period_block.snapshotdir, snapshot_dir);
  // Whether the run makes period bulletins: the block counts after a tail block.
  const bool periods = period && tail != 0 && vexal::MakesPeriodBulletins(period_block);
  const vexal::CalendarDate today = vexal::DateOf(kRunClock);
  const std::string web_dir = dir.File("web");
  const std::string fives_bulletins[3] = {dir.File("fives.ans"), dir.File("weekfives.ans"),
                                          dir.File("monthfives.ans")};
  vexal::WebBlock web_block;
  if ((fives_bits & 32) != 0) vexal::SetFieldText(web_block.webfolder, web_dir);
  vexal::FivesBlock fives_block;
  if ((fives_bits & 2) != 0) vexal::SetFieldText(fives_block.fivesfile, fives_bulletins[0]);
  if ((fives_bits & 4) != 0) vexal::SetFieldText(fives_block.weekfivesfile, fives_bulletins[1]);
  if ((fives_bits & 8) != 0) vexal::SetFieldText(fives_block.monthfivesfile, fives_bulletins[2]);
  // Whether the FIVES block counts: after a period block that counts.
  const bool fives = period && tail != 0 && (fives_bits & 1) != 0;
  const bool web = fives && (fives_bits & 32) != 0;
  if (period) {
    const vexal::PeriodBlockImage block = vexal::EncodePeriodBlock(period_block);
    config_file.append(block.begin(), block.end());
    if ((fives_bits & 1) != 0) {
      const vexal::WebBlockImage web_image = vexal::EncodeWebBlock(web_block);
      config_file.append(web_image.begin(), web_image.end());
      const vexal::FivesBlockImage fives_image = vexal::EncodeFivesBlock(fives_block);
      config_file.append(fives_image.begin(), fives_image.end());
    }
    Check(::mkdir(snapshot_dir.c_str(), 0755) == 0, "mkdir");
    for (unsigned back : days_back) {
      Spill(snapshot_dir + "/" + vexal::SnapshotFileName(vexal::DaysBefore(today, back)),
            snapshot_bytes);
    }
  }
  std::string_view config_image = config_file;

  bool setup_fails = variant >= 4;
  if (variant == 7 && parameter == 31) {
    Check(::mkdir(config_path.c_str(), 0755) == 0, "mkdir");
  } else {
    if (variant == 7) config_image = config_image.substr(0, parameter * 21);
    Spill(config_path, config_image);
  }
  if (variant == 5) {
    Check(::mkdir(dir.File("users.dat").c_str(), 0755) == 0, "mkdir");
  } else if (variant != 4) {
    Spill(dir.File("users.dat"), users);
  }
  if (variant == 6) Check(::mkdir(bulletins[parameter % 3].c_str(), 0755) == 0, "mkdir");

  vexal::testing::RecordedPlatform run(dir.File("vexal.log"), kRunClock);
  const std::vector<std::string> args = {config_path};
  const int code = vexal::RunGenerator(args, run.platform);

  Check(code == 0 || code == 99, "exit code other than 0 and 99");
  if (setup_fails || !known_size) Check(code == 99, "a broken setup was not a failure");
  Check((code == 0) == run.console.empty(), "console output does not match the exit code");
  Check(StandardErrorIsWellFormed(run.errors, code),
        "standard error holds more than warnings and one reason line");

  const std::optional<std::string> log_file = vexal::testing::ReadFile(run.platform.log_path);
  Check(log_file.has_value(), "no run log");
  const std::string& log = *log_file;
  Check(IsDosText(log), "log line without CR LF");
  Check(log.starts_with("--------------------  7.3.2026, 04.05  -------------------\r\n"),
        "log block does not start with the banner");
  const std::string_view last = LastLine(log);
  if (code == 0) {
    Check(last == kSuccessLine, "successful run without the closing line");
  } else {
    Check(IsErrorLine(last), "failed run does not end with an error line");
    Check(log.find(kSuccessLine) == std::string::npos, "failed run logged success");
  }
  for (const std::string& path : bulletins) {
    const std::optional<std::string> text = vexal::testing::ReadFile(path);
    if (!known_size) Check(!text, "a run with an unknown record size touched a bulletin");
    if (variant == 6) Check(!text, "a run that could not open a bulletin left one behind");
    if (text) Check(IsDosText(*text), "bulletin line without CR LF");
    if (code == 0) Check(text && !text->empty(), "successful run left a bulletin empty");
  }
  if (period) {
    for (const std::string& name : vexal::testing::FileNamesIn(snapshot_dir)) {
      Check(vexal::DateOfSnapshotFileName(name).has_value(), "a file other than a snapshot left");
    }
  }
  // The FIVES bulletins: each one made is a whole bulletin of 24 lines; one
  // of a period is made only with a snapshot folder, and without one the
  // warning names the period bulletins in the words of those named.
  const bool folder = !vexal::FieldText(period_block.snapshotdir).empty();
  const bool names_period_fives = fives && (fives_bits & 12) != 0;
  const bool names_week_or_month = period && tail != 0 &&
                                   (!vexal::FieldText(period_block.weeklistfile).empty() ||
                                    !vexal::FieldText(period_block.monthlistfile).empty());
  if (code == 0) {
    for (std::size_t i = 0; i < 3; ++i) {
      const bool named = fives && (fives_bits & (2u << i)) != 0;
      const bool made = named && (i == 0 || folder);
      const std::optional<std::string> text = vexal::testing::ReadFile(fives_bulletins[i]);
      Check(made == text.has_value(), "a FIVES bulletin made that is not named, or not made");
      if (text) {
        Check(IsDosText(*text), "a FIVES bulletin line without CR LF");
        Check(ColoursHoldALineEnd(config) || CrLfLines(*text) == 24,
              "a FIVES bulletin is not 24 lines");
      }
      if (web) {
        static const char* const kPages[3] = {"fives.html", "weekfives.html", "monthfives.html"};
        Check(made == vexal::testing::FileExists(web_dir + "/" + kPages[i]),
              "a FIVES page without its bulletin, or a bulletin without its page");
      }
    }
    if (web) Check(vexal::testing::FileExists(web_dir + "/index.html"), "no index page");
    const bool warned_periods =
        run.errors.find(
            "WARNING: the period bulletins need a snapshot folder (key Q of vexalcfg); "
            "not written\n") != std::string::npos;
    const bool warned_week_month =
        run.errors.find(
            "WARNING: WEEK and MONTH need a snapshot folder (key Q of vexalcfg); not "
            "written\n") != std::string::npos;
    Check(warned_periods == (!folder && names_period_fives),
          "the warning of the period bulletins without a folder is wrong");
    Check(warned_week_month == (!folder && !names_period_fives && names_week_or_month),
          "the warning of WEEK and MONTH without a folder is wrong");
  }
  if (periods && code == 0) {
    for (std::size_t i = 0; i < 2; ++i) {
      const std::optional<std::string> text = vexal::testing::ReadFile(period_bulletins[i]);
      if (!vexal::FieldText(i == 0 ? period_block.weeklistfile : period_block.monthlistfile)
               .empty()) {
        Check(text && !text->empty() && IsDosText(*text), "a period bulletin is not a DOS text");
      }
    }
    const std::optional<std::string> written =
        vexal::testing::ReadFile(snapshot_dir + "/" + vexal::SnapshotFileName(today));
    Check(written.has_value(), "a successful run left no snapshot of its date");
    if (days_back[0] != 0 && days_back[1] != 0) {
      const auto layout = record_size == vexal::kCurrentUserRecordSize
                              ? vexal::UserrecLayout::kCurrent
                              : vexal::UserrecLayout::kOlder;
      Check(vexal::Snapshot::Parse(*written, vexal::SnapshotNameWidth(layout)).has_value(),
            "the run's snapshot does not parse");
    }
  }
  return 0;
}
