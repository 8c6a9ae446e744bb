#include "editor/show_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <variant>

#include "common/config_contents.h"
#include "common/exit_codes.h"
#include "common/file_open.h"
#include "common/text_format.h"
#include "common/unique_fd.h"
#include "editor/config_fields.h"

namespace vexal {
namespace {

constexpr char kFieldLine[] = "%s = %s\n";

constexpr char kCannotRead[] = "vexalcfg: %s: %s\n";
constexpr char kNotAConfiguration[] = "vexalcfg: %s is not a configuration file (%llu bytes)\n";
constexpr char kMissingPath[] =
    "vexalcfg: --show needs a configuration file: vexalcfg --show CFGFILE\n";
constexpr char kCannotWriteOutput[] = "vexalcfg: standard output: %s\n";

ShowResult Failure(const std::string& path, const FileError& error) {
  return {kExitFailure, "", Format(kCannotRead, path.c_str(), error.Reason().c_str())};
}

}  // namespace

std::string ConfigText(std::span<const unsigned char> bytes) {
  return ContentsText(std::get<ConfigContents>(DecodeConfigFile(bytes)));
}

std::string ContentsText(const ConfigContents& contents) {
  const ConfigSettings settings = SettingsOf(contents);
  std::string out;
  for (const ConfigField& field : ConfigFields()) {
    if (!HoldsField(settings, field)) continue;
    AppendFormat(out, kFieldLine, std::string(field.name).c_str(),
                 FieldValue(field, settings).c_str());
  }
  return out;
}

ShowResult ShowConfig(const std::string& path) {
  // Shared with vexal's runs; an editor holds the file exclusively.
  FileError error;
  UniqueFd fd = OpenFile(
      path, {.flags = O_RDONLY, .kind = FileKind::kNotDirectory, .lock = FileLock::kShared}, error);
  if (!fd) return Failure(path, error);
  ConfigFileBytes image{};
  const ReadResult got = ReadFullAt(fd.get(), image, 0);
  if (got.error) return Failure(path, *got.error);
  const auto decoded = DecodeConfigFile(std::span(image).first(got.bytes));
  if (const auto* contents = std::get_if<ConfigContents>(&decoded)) {
    return {kExitSuccess, ContentsText(*contents), ""};
  }
  return {kExitFailure, "",
          Format(kNotAConfiguration, path.c_str(), SizeOfRefusedFile(fd.get(), got.bytes))};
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
  if (const WriteResult written = WriteFull(out_fd, shown.out); !written) {
    shown.exit_code = kExitFailure;
    shown.err = Format(kCannotWriteOutput, written.error->Reason().c_str());
  }
  WriteFull(err_fd, shown.err);
  return shown.exit_code;
}

}  // namespace vexal
