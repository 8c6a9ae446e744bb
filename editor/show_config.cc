/*
 * Prints a configuration file as text. RunShow passes the path to ShowConfig, which opens, locks
 * and reads the file into one buffer, then hands ConfigText just the bytes that were read.
 * ConfigText decodes them and appends a line per field, driven by the name tables. Errors travel
 * back in the ShowResult, so only RunShow writes to the descriptors.
 */
#include "editor/show_config.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "common/confrec.h"
#include "common/exit_codes.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "common/text_format.h"
#include "common/unique_fd.h"
#include "common/web_block.h"
#include "editor/color_config.h"

namespace vexal {
namespace {

constexpr char kNumberLine[] = "%s = %d\n";
// Nine significant digits are enough to tell any two floats apart, so reading the text back gives
// the same weight; 0.1 stored as a float shows as 0.100000001.
constexpr char kWeightLine[] = "%s = %.9g\n";
constexpr char kTextLine[] = "%s = %s\n";
constexpr char kColorLine[] = "%s = %d %s\n";
constexpr char kNoColorLine[] = "%s = %d\n";
constexpr char kOtherColorLine[] = "%s = ? %s\n";
constexpr char kEscapedByte[] = "\\x%02x";

constexpr char kCannotRead[] = "vexalcfg: %s: %s\n";
constexpr char kNotAConfiguration[] = "vexalcfg: %s is not a configuration file (%zu bytes)\n";
constexpr char kLockedReason[] = "locked by another process";
constexpr char kMissingPath[] =
    "vexalcfg: --show needs a configuration file: vexalcfg --show CFGFILE\n";
constexpr char kCannotWriteOutput[] = "vexalcfg: standard output: %s\n";

// The chart numbers 1 to 30 and 31, the empty colour.
constexpr int kFirstChartNumber = 1;
constexpr int kLastChartNumber = 31;

// Pairs each printed name with a pointer to its member, so that one loop prints all the weights.
// The order here is the order of the lines.
constexpr std::array<std::pair<const char*, float Confrec::*>, 6> kWeights = {{
    {"kbuppoints", &Confrec::kbuppoints},
    {"kbdownpoints", &Confrec::kbdownpoints},
    {"callpoints", &Confrec::callpoints},
    {"fileuppoints", &Confrec::fileuppoints},
    {"filedownpoints", &Confrec::filedownpoints},
    {"msgpoints", &Confrec::msgpoints},
}};

constexpr std::array<std::pair<const char*, PathField Confrec::*>, 4> kPaths = {{
    {"userfile", &Confrec::userfile},
    {"toplistfile", &Confrec::toplistfile},
    {"bottomlistfile", &Confrec::bottomlistfile},
    {"statsfile", &Confrec::statsfile},
}};

// In the order of kColorSlots.
constexpr std::array<const char*, kColorSlots.size()> kColorNames = {
    "fupcolor",  "fdowncolor", "bupcolor",  "bdowncolor",  "callscolor", "msgcolor",
    "namecolor", "rankcolor",  "linecolor", "pointscolor", "endcolor",
};

constexpr std::array<const char*, kExcludedSlots> kExcludedNames = {
    "excluded[0]", "excluded[1]", "excluded[2]", "excluded[3]", "excluded[4]",
};

/// `text` with every byte outside 32..126 written as "\xNN".
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Made unsigned first: where char is signed, a byte such as 0xe9 would be negative and print
    // as "\xffffffe9" instead of "\xe9".
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) {
      AppendFormat(out, kEscapedByte, static_cast<unsigned>(byte));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

/// The chart number whose sequence `color` is, or nullopt.
std::optional<int> ChartNumberOf(std::string_view color) {
  // Searches upwards, so if two numbers shared a sequence the lower would be shown.
  for (int number = kFirstChartNumber; number <= kLastChartNumber; ++number) {
    if (ChartSequence(number) == color) return number;
  }
  return std::nullopt;
}

// Picks one of three line forms: "?" with the escaped bytes for a sequence that is not in the
// chart, the number alone for an empty colour, and otherwise the number with its bytes. The
// missing number is tested first, so the later branches can dereference it.
void AppendColor(std::string& out, const char* name, std::string_view color) {
  const std::string shown = Escaped(color);
  if (std::optional<int> number = ChartNumberOf(color); !number) {
    AppendFormat(out, kOtherColorLine, name, shown.c_str());
  } else if (color.empty()) {
    AppendFormat(out, kNoColorLine, name, *number);
  } else {
    AppendFormat(out, kColorLine, name, *number, shown.c_str());
  }
}

template <std::size_t N>
void AppendText(std::string& out, const char* name, const TextField<N>& field) {
  AppendFormat(out, kTextLine, name, Escaped(FieldText(field)).c_str());
}

ShowResult Failure(const std::string& path, const char* reason) {
  return {kExitFailure, "", Format(kCannotRead, path.c_str(), reason)};
}

}  // namespace

// Needs at least kConfrecSize bytes, since first<kConfrecSize>() has undefined behaviour on a
// shorter span; ShowConfig checks this before calling.
std::string ConfigText(std::span<const unsigned char> bytes) {
  const Confrec r = DecodeConfrec(bytes.first<kConfrecSize>());
  std::string out;
  AppendFormat(out, kNumberLine, "userstoshow", r.userstoshow);
  for (const auto& [name, weight] : kWeights) {
    AppendFormat(out, kWeightLine, name, static_cast<double>(r.*weight));
  }
  for (const auto& [name, path] : kPaths) AppendText(out, name, r.*path);
  for (std::size_t i = 0; i < kColorSlots.size(); ++i) {
    AppendColor(out, kColorNames[i], FieldText(r.*kColorSlots[i]));
  }
  for (std::size_t i = 0; i < kExcludedSlots; ++i)
    AppendText(out, kExcludedNames[i], r.excluded[i]);

  // The three decoders all get the bytes from the tail block onwards, not from their own block's
  // start. Each gives nullopt when its block is not there, and then its lines are left out, except
  // recordsize, which falls back to the older size.
  const std::optional<std::uint16_t> record_size = DecodeTailBlock(bytes.subspan(kTailBlockAt));
  AppendFormat(out, kNumberLine, "recordsize", record_size.value_or(kOlderUserRecordSize));
  if (std::optional<PeriodBlock> period = DecodePeriodBlock(bytes.subspan(kTailBlockAt))) {
    AppendText(out, "weeklistfile", period->weeklistfile);
    AppendText(out, "monthlistfile", period->monthlistfile);
    AppendText(out, "snapshotdir", period->snapshotdir);
  }
  if (std::optional<WebBlock> web = DecodeWebBlock(bytes.subspan(kTailBlockAt))) {
    AppendText(out, "webfolder", web->webfolder);
  }
  return out;
}

// The lock is taken before the read, so a program that saves under an exclusive lock cannot change
// the file halfway through it.
ShowResult ShowConfig(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) return Failure(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Failure(path, std::strerror(errno));
  // A read-only open succeeds on a directory, so it is turned down here with the system's own
  // reason.
  if (S_ISDIR(st.st_mode)) return Failure(path, std::strerror(EISDIR));
  // Shared with vexal's runs; an editor holds the file exclusively.
  while (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Failure(path, kLockedReason);
    if (errno != EINTR) return Failure(path, std::strerror(errno));
  }
  // Room for the record and all three blocks; bytes of a longer file past that point are not read.
  std::array<unsigned char, kConfigFileWithWebBlockSize> image{};
  const std::size_t got = ReadFullAt(fd.get(), image, 0);
  // A read that stopped short on an error, not at the end of the file.
  if (got < kConfrecSize && errno != 0) return Failure(path, std::strerror(errno));
  if (got < kConfrecSize) {
    return {kExitFailure, "", Format(kNotAConfiguration, path.c_str(), got)};
  }
  // Cut to the bytes read, so that the buffer's zero filling is not taken for file content.
  return {kExitSuccess, ConfigText(std::span(image).first(got)), ""};
}

bool AsksToShow(std::span<const std::string> args) {
  return !args.empty() && args[0] == kShowOption;
}

int RunShow(std::span<const std::string> args, int out_fd, int err_fd) {
  if (args.size() < 2) {
    WriteFull(err_fd, kMissingPath);
    return kExitUsage;
  }
  ShowResult shown = ShowConfig(args[1]);
  // On a failure `out` is empty and the line in `err` is kept; it is replaced only when this write
  // fails.
  if (!WriteFull(out_fd, shown.out)) {
    shown.exit_code = kExitFailure;
    shown.err = Format(kCannotWriteOutput, std::strerror(errno));
  }
  WriteFull(err_fd, shown.err);
  return shown.exit_code;
}

}  // namespace vexal
