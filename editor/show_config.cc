/*
 * Turns a configuration file into lines of text and writes them out. RunShow checks the arguments
 * and calls ShowConfig, which opens, locks and reads the file and passes its contents to
 * ContentsText. Failures travel back in the result as an exit code and an error line, so only
 * RunShow writes to the descriptors.
 */
#include "editor/show_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <variant>

#include "common/config_read.h"
#include "common/exit_codes.h"
#include "common/file_open.h"
#include "common/text_format.h"
#include "common/unique_fd.h"
#include "editor/config_fields.h"
#include "editor/config_file.h"

namespace vexal {
namespace {

constexpr char kFieldLine[] = "%s = %s\n";

constexpr char kMissingPath[] =
    "vexalcfg: --show needs a configuration file: vexalcfg --show CFGFILE\n";
constexpr char kCannotWriteOutput[] = "vexalcfg: standard output: %s\n";

ShowResult Failure(const std::string& path, const FileError& error) {
  return {kExitFailure, "", FileReasonLine(path, error)};
}

}  // namespace

std::string ConfigText(std::span<const unsigned char> bytes) {
  // The bytes must decode as a configuration: for any other outcome std::get throws.
  return ContentsText(std::get<ConfigContents>(DecodeConfigFile(bytes)));
}

std::string ContentsText(const ConfigContents& contents) {
  const ConfigSettings settings = SettingsOf(contents);
  std::string out;
  for (const ConfigField& field : ConfigFields()) {
    // Fields of a block that the configuration does not have get no line, rather than an empty
    // value.
    if (!HoldsField(settings, field)) continue;
    AppendFormat(out, kFieldLine, std::string(field.name).c_str(),
                 FieldValue(field, settings).c_str());
  }
  return out;
}

ShowResult ShowConfig(const std::string& path) {
  // Shared with vexal's runs; an editor holds the file exclusively. Only
  // read, so a link is followed whoever owns it.
  FileError error;
  UniqueFd fd = OpenFile(
      path, {.flags = O_RDONLY, .kind = FileKind::kRegular, .lock = FileLock::kShared}, error);
  if (!fd) return Failure(path, error);
  const ConfigRead read = ReadConfigFile(fd.get());
  if (const auto* failed = std::get_if<FileError>(&read.outcome)) return Failure(path, *failed);
  if (const auto* refused = std::get_if<RefusedConfig>(&read.outcome)) {
    return {kExitFailure, "", RefusalLine(path, *refused)};
  }
  // Both failures have returned by now, so the contents can be taken without a test.
  return {kExitSuccess, ContentsText(std::get<ConfigContents>(read.outcome)), ""};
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
  // A failed ShowConfig leaves the text empty. If the write itself fails, its reason replaces the
  // error line and the exit code.
  if (const WriteResult written = WriteFull(out_fd, shown.out); !written) {
    shown.exit_code = kExitFailure;
    shown.err = Format(kCannotWriteOutput, written.error->Reason().c_str());
  }
  WriteFull(err_fd, shown.err);
  return shown.exit_code;
}

}  // namespace vexal
