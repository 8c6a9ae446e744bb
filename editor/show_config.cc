#include "editor/show_config.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "common/exit_codes.h"
#include "common/text_format.h"
#include "common/unique_fd.h"
#include "editor/config_fields.h"

namespace vexal {
namespace {

constexpr char kFieldLine[] = "%s = %s\n";

constexpr char kCannotRead[] = "vexalcfg: %s: %s\n";
constexpr char kNotAConfiguration[] = "vexalcfg: %s is not a configuration file (%zu bytes)\n";
constexpr char kLockedReason[] = "locked by another process";
constexpr char kMissingPath[] =
    "vexalcfg: --show needs a configuration file: vexalcfg --show CFGFILE\n";
constexpr char kCannotWriteOutput[] = "vexalcfg: standard output: %s\n";

ShowResult Failure(const std::string& path, const char* reason) {
  return {kExitFailure, "", Format(kCannotRead, path.c_str(), reason)};
}

}  // namespace

std::string ConfigText(std::span<const unsigned char> bytes) {
  const ConfigSettings settings = SettingsOfFile(bytes);
  std::string out;
  for (const ConfigField& field : ConfigFields()) {
    if (!HoldsField(settings, field)) continue;
    AppendFormat(out, kFieldLine, std::string(field.name).c_str(),
                 FieldValue(field, settings).c_str());
  }
  return out;
}

ShowResult ShowConfig(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) return Failure(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Failure(path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return Failure(path, std::strerror(EISDIR));
  // Shared with vexal's runs; an editor holds the file exclusively.
  while (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Failure(path, kLockedReason);
    if (errno != EINTR) return Failure(path, std::strerror(errno));
  }
  std::array<unsigned char, kConfigFileWithPeriodBlockSize> image{};
  const std::size_t got = ReadFullAt(fd.get(), image, 0);
  // A read that stopped short on an error, not at the end of the file.
  if (got < kConfrecSize && errno != 0) return Failure(path, std::strerror(errno));
  if (got < kConfrecSize) {
    return {kExitFailure, "", Format(kNotAConfiguration, path.c_str(), got)};
  }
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
  if (!WriteFull(out_fd, shown.out)) {
    shown.exit_code = kExitFailure;
    shown.err = Format(kCannotWriteOutput, std::strerror(errno));
  }
  WriteFull(err_fd, shown.err);
  return shown.exit_code;
}

}  // namespace vexal
