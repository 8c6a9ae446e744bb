#include "editor/config_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "common/config_read.h"
#include "common/exit_codes.h"
#include "common/file_open.h"
#include "common/replaced_file.h"
#include "common/text_format.h"
#include "common/unique_fd.h"
#include "editor/config_file.h"
#include "editor/saved_image.h"

namespace vexal {
namespace {

constexpr char kSetRefusal[] = "vexalcfg: %s: %s\n";
constexpr char kLoadRefusal[] = "vexalcfg: %s:%zu: %s: %s\n";
constexpr char kNotAnAssignment[] = "vexalcfg: %s: not NAME=VALUE\n";
constexpr char kNotAFieldLine[] = "vexalcfg: %s:%zu: not a NAME = VALUE line\n";
constexpr char kUnknownField[] = "no such field";
constexpr char kRepeatedOnLine[] = "given twice (first on line %zu)";
constexpr char kRepeated[] = "given twice";
constexpr char kMissing[] = "missing";

constexpr char kSetUsage[] =
    "vexalcfg: --set needs assignments and a configuration file: vexalcfg --set NAME=VALUE... "
    "CFGFILE\n";
constexpr char kLoadUsage[] =
    "vexalcfg: --load needs a text and a configuration file: vexalcfg --load TEXTFILE|- "
    "CFGFILE\n";

// A line of the text: blanks and tabs, the name, blanks and tabs, "=", one
// blank, the value to the line's end. A line of blanks and tabs alone, or
// whose first other character is kCommentStart, is passed over.
constexpr std::string_view kBlanks = " \t";
constexpr char kCommentStart = '#';
constexpr char kSeparator = '=';
constexpr char kBlankAfterSeparator = ' ';
constexpr std::string_view kStandardInput = "-";

// The copy is NUL-terminated, which a "%s" needs and a string_view does not promise.
std::string NameOf(const ConfigField& field) { return std::string(field.name); }

/// What a read of a whole text gave: the text, or why it could not be read.
struct TextRead {
  std::optional<std::string> text;
  FileError error;
};

/// The whole content of `fd`.
TextRead ReadAll(int fd) {
  WholeRead read = ReadToEnd(fd);
  if (read.error) return {std::nullopt, *read.error};
  return {std::move(read.bytes), {}};
}

/// The whole text at `path`, or of `in_fd` for "-".
TextRead ReadText(const std::string& path, int in_fd) {
  if (path == kStandardInput) return ReadAll(in_fd);
  FileError error;
  UniqueFd fd = OpenFile(path, {.flags = O_RDONLY, .kind = FileKind::kNotDirectory}, error);
  if (!fd) return {std::nullopt, error};
  return ReadAll(fd.get());
}

int Finish(int err_fd, const std::string& errors, bool ok) {
  // `errors` may be empty, as after a successful save; the exit code follows `ok` alone.
  WriteFull(err_fd, errors);
  return ok ? kExitSuccess : kExitFailure;
}

}  // namespace

LoadedText LoadText(std::string_view text, std::string_view file_name) {
  LoadedText loaded;
  const std::string file(file_name);
  std::vector<std::size_t> line_of(ConfigFields().size(), 0);  // 0: not given
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos || line[start] == kCommentStart) continue;
    const std::size_t sep = line.find(kSeparator);
    std::string_view name;
    if (sep != std::string_view::npos) {
      name = line.substr(start, sep - start);
      name = name.substr(0, name.find_last_not_of(kBlanks) + 1);
    }
    if (name.empty()) {  // no "=", or nothing before it
      loaded.errors += Format(kNotAFieldLine, file.c_str(), line_number);
      continue;
    }
    std::string_view value = line.substr(sep + 1);
    if (value.starts_with(kBlankAfterSeparator)) value.remove_prefix(1);
    const std::string shown_name(name);
    const ConfigField* field = FindConfigField(name);
    if (field == nullptr) {
      loaded.errors +=
          Format(kLoadRefusal, file.c_str(), line_number, shown_name.c_str(), kUnknownField);
      continue;
    }
    std::size_t& first = line_of[static_cast<std::size_t>(field - ConfigFields().data())];
    if (first != 0) {
      loaded.errors += Format(kLoadRefusal, file.c_str(), line_number, shown_name.c_str(),
                              Format(kRepeatedOnLine, first).c_str());
      continue;
    }
    first = line_number;
    if (field->block == FieldBlock::kTailBlock) loaded.settings.blocks.tail_block = true;
    if (field->block == FieldBlock::kPeriodBlock) loaded.settings.blocks.period_block = true;
    if (field->block == FieldBlock::kWebBlock) loaded.settings.blocks.web_block = true;
    if (field->block == FieldBlock::kFivesBlock) loaded.settings.blocks.fives_block = true;
    if (std::string reason = SetFieldValue(*field, value, loaded.settings); !reason.empty()) {
      loaded.errors +=
          Format(kLoadRefusal, file.c_str(), line_number, shown_name.c_str(), reason.c_str());
    }
  }
  // Every field of the record must be there; a missing one is reported where
  // the text ends. A block's field that is left out keeps a new
  // configuration's value, and a save writes the blocks before one given.
  for (std::size_t i = 0; i < ConfigFields().size(); ++i) {
    const ConfigField& field = ConfigFields()[i];
    if (line_of[i] == 0 && field.block == FieldBlock::kRecord) {
      loaded.errors +=
          Format(kLoadRefusal, file.c_str(), line_number + 1, NameOf(field).c_str(), kMissing);
    }
  }
  return loaded;
}

std::string ApplyAssignments(std::span<const std::string> assignments, ConfigSettings& settings) {
  std::string errors;
  // Fresh for each call, so RunSet can apply the same assignments twice without a false repeat.
  std::vector<bool> given(ConfigFields().size(), false);
  for (const std::string& assignment : assignments) {
    // The first "=" splits, so a value may contain more of them. Blanks around it are not dropped
    // but stay part of the name or the value.
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
      errors += Format(kNotAnAssignment, assignment.c_str());
      continue;
    }
    const std::string name = assignment.substr(0, eq);
    const ConfigField* field = FindConfigField(name);
    if (field == nullptr) {
      errors += Format(kSetRefusal, name.c_str(), kUnknownField);
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(field - ConfigFields().data());
    if (given[index]) {
      errors += Format(kSetRefusal, name.c_str(), kRepeated);
      continue;
    }
    given[index] = true;
    const std::string_view value = std::string_view(assignment).substr(eq + 1);
    if (std::string reason = SetFieldValue(*field, value, settings); !reason.empty()) {
      errors += Format(kSetRefusal, name.c_str(), reason.c_str());
    }
  }
  return errors;
}

int RunSet(std::span<const std::string> args, int err_fd) {
  if (args.size() < 3) {
    WriteFull(err_fd, kSetUsage);
    return kExitUsage;
  }
  const std::string& path = args.back();
  const std::span<const std::string> assignments = args.subspan(1, args.size() - 2);
  // The values are checked before the file is touched.
  ConfigSettings scratch;
  if (std::string errors = ApplyAssignments(assignments, scratch); !errors.empty()) {
    return Finish(err_fd, errors, false);
  }
  // A missing file is not made: --set changes a configuration that exists.
  ConfigFile file;
  if (file.OpenExisting(path) != ConfigFile::OpenResult::kOpened) {
    return Finish(err_fd, FileReasonLine(path, file.error()), false);
  }
  const ConfigRead read = file.Read();
  if (const auto* failed = std::get_if<FileError>(&read.outcome)) {
    return Finish(err_fd, FileReasonLine(path, *failed), false);
  }
  if (const auto* refused = std::get_if<RefusedConfig>(&read.outcome)) {
    return Finish(err_fd, RefusalLine(path, *refused), false);
  }
  // A record size that vexal does not know stays as it is, unless it is set.
  ConfigSettings settings = SettingsOf(std::get<ConfigContents>(read.outcome));
  std::string errors = ApplyAssignments(assignments, settings);
  if (!errors.empty()) return Finish(err_fd, errors, false);
  const bool saved = file.Save(settings);
  return Finish(err_fd, saved ? "" : FileReasonLine(path, file.error()), saved);
}

int RunLoad(std::span<const std::string> args, int in_fd, int err_fd) {
  if (args.size() < 3) {
    WriteFull(err_fd, kLoadUsage);
    return kExitUsage;
  }
  const std::string& text_path = args[1];
  const std::string& path = args[2];
  const TextRead read = ReadText(text_path, in_fd);
  if (!read.text) return Finish(err_fd, FileReasonLine(text_path, read.error), false);
  LoadedText loaded = LoadText(*read.text, text_path);
  if (!loaded.errors.empty()) return Finish(err_fd, loaded.errors, false);
  // Where the path leads, touching nothing: another account's link, a
  // directory, a FIFO or a socket is refused here. The temporary files of
  // killed writers beside the file go next, before this --load locks the
  // file, which one of them may be another name of.
  LocatedFile located;
  if (FileError error; !LocateFile(path, {}, located, error)) {
    return Finish(err_fd, FileReasonLine(path, error), false);
  }
  RemoveStaleTemporaries(located.folder, nullptr);
  // An existing file is held locked from the check of what it holds to the
  // save; a file that is no configuration (a user file named by mistake) is
  // never overwritten, a damaged one is.
  ConfigFile file;
  switch (file.OpenExisting(path)) {
    case ConfigFile::OpenResult::kLocked:
    case ConfigFile::OpenResult::kRefused:
      return Finish(err_fd, FileReasonLine(path, file.error()), false);
    case ConfigFile::OpenResult::kNotOpened: {
      if (!file.error().IsErrno(ENOENT)) {
        return Finish(err_fd, FileReasonLine(path, file.error()), false);
      }
      // A new file appears whole or not at all.
      FileError error;
      const bool written = WriteNewConfigFile(located, SavedBytes(loaded.settings), error);
      return Finish(err_fd, written ? "" : FileReasonLine(path, error), written);
    }
    case ConfigFile::OpenResult::kOpened:
      break;
  }
  const ConfigRead old = file.Read();
  if (const auto* failed = std::get_if<FileError>(&old.outcome)) {
    return Finish(err_fd, FileReasonLine(path, *failed), false);
  }
  const auto* refused = std::get_if<RefusedConfig>(&old.outcome);
  if (refused != nullptr && refused->why == NotAConfiguration::Why::kForeign) {
    return Finish(err_fd, RefusalLine(path, *refused), false);
  }
  const bool saved = file.Save(loaded.settings);
  return Finish(err_fd, saved ? "" : FileReasonLine(path, file.error()), saved);
}

}  // namespace vexal
