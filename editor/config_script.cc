#include "editor/config_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "common/exit_codes.h"
#include "common/text_format.h"
#include "common/unique_fd.h"
#include "editor/config_file.h"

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

constexpr char kFileReason[] = "vexalcfg: %s: %s\n";
constexpr char kNotAConfiguration[] = "vexalcfg: %s is not a configuration file (%zu bytes)\n";
constexpr char kLocked[] = "locked by another process";
constexpr char kCannotOpen[] = "cannot be opened for update";
constexpr char kCannotCreate[] = "cannot be created";
constexpr char kCannotWrite[] = "cannot be written";
constexpr char kSetUsage[] =
    "vexalcfg: --set needs assignments and a configuration file: vexalcfg --set NAME=VALUE... "
    "CFGFILE\n";
constexpr char kLoadUsage[] =
    "vexalcfg: --load needs a text and a configuration file: vexalcfg --load TEXTFILE|- "
    "CFGFILE\n";

constexpr std::string_view kSeparator = " = ";
constexpr std::string_view kEmptyValueEnd = " =";
constexpr std::string_view kStandardInput = "-";

std::string NameOf(const ConfigField& field) { return std::string(field.name); }

/// Saves `settings` into the open `file`, or says why not on `errors`.
bool Save(const ConfigFile& file, const std::string& path, const ConfigSettings& settings,
          std::string& errors) {
  if (file.Write(SavedBytes(settings))) return true;
  errors += Format(kFileReason, path.c_str(), kCannotWrite);
  return false;
}

/// What a read of a whole text gave: the text, or the system's reason.
struct TextRead {
  std::optional<std::string> text;
  std::string reason;
};

/// The whole content of `fd`.
TextRead ReadAll(int fd) {
  std::string text;
  std::array<char, 65536> buffer;
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return {std::move(text), {}};
    if (n < 0) {
      if (errno == EINTR) continue;
      return {std::nullopt, std::strerror(errno)};
    }
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

/// The whole text at `path`, or of `in_fd` for "-".
TextRead ReadText(const std::string& path, int in_fd) {
  if (path == kStandardInput) return ReadAll(in_fd);
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return {std::nullopt, std::strerror(errno)};
  return ReadAll(fd.get());
}

int Finish(int err_fd, const std::string& errors, bool ok) {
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
    if (line.empty()) continue;
    std::string_view name, value;
    if (const std::size_t sep = line.find(kSeparator); sep != std::string_view::npos) {
      name = line.substr(0, sep);
      value = line.substr(sep + kSeparator.size());
    } else if (line.ends_with(kEmptyValueEnd)) {
      name = line.substr(0, line.size() - kEmptyValueEnd.size());
    } else {
      loaded.errors += Format(kNotAFieldLine, file.c_str(), line_number);
      continue;
    }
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
    if (std::string reason = SetFieldValue(*field, value, loaded.settings); !reason.empty()) {
      loaded.errors +=
          Format(kLoadRefusal, file.c_str(), line_number, shown_name.c_str(), reason.c_str());
    }
  }
  // Every field the text's blocks hold must be there; a missing one is
  // reported where the text ends.
  for (std::size_t i = 0; i < ConfigFields().size(); ++i) {
    const ConfigField& field = ConfigFields()[i];
    if (line_of[i] == 0 && HoldsField(loaded.settings, field)) {
      loaded.errors +=
          Format(kLoadRefusal, file.c_str(), line_number + 1, NameOf(field).c_str(), kMissing);
    }
  }
  return loaded;
}

std::string ApplyAssignments(std::span<const std::string> assignments, ConfigSettings& settings) {
  std::string errors;
  std::vector<bool> given(ConfigFields().size(), false);
  for (const std::string& assignment : assignments) {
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
  ConfigFile file;
  switch (file.OpenExisting(path)) {
    case ConfigFile::OpenResult::kLocked:
      return Finish(err_fd, Format(kFileReason, path.c_str(), kLocked), false);
    case ConfigFile::OpenResult::kNotOpened:
      return Finish(err_fd, Format(kFileReason, path.c_str(), kCannotOpen), false);
    case ConfigFile::OpenResult::kOpened:
      break;
  }
  std::array<unsigned char, kConfigFileWithPeriodBlockSize> image{};
  const std::size_t got = file.Read(image);
  if (got < kConfrecSize) {
    return Finish(err_fd, Format(kNotAConfiguration, path.c_str(), got), false);
  }
  // A record size that vexal does not know stays as it is, unless it is set.
  ConfigSettings settings = SettingsOfFile(std::span(image).first(got));
  std::string errors = ApplyAssignments(assignments, settings);
  const bool saved = errors.empty() && Save(file, path, settings, errors);
  return Finish(err_fd, errors, saved);
}

int RunLoad(std::span<const std::string> args, int in_fd, int err_fd) {
  if (args.size() < 3) {
    WriteFull(err_fd, kLoadUsage);
    return kExitUsage;
  }
  const std::string& text_path = args[1];
  const std::string& path = args[2];
  const TextRead read = ReadText(text_path, in_fd);
  if (!read.text) {
    return Finish(err_fd, Format(kFileReason, text_path.c_str(), read.reason.c_str()), false);
  }
  LoadedText loaded = LoadText(*read.text, text_path);
  if (!loaded.errors.empty()) return Finish(err_fd, loaded.errors, false);
  ConfigFile file;
  // The lock is tried first, so that a file another process holds is
  // reported as locked, not as one that cannot be created.
  if (file.OpenExisting(path) == ConfigFile::OpenResult::kLocked) {
    return Finish(err_fd, Format(kFileReason, path.c_str(), kLocked), false);
  }
  if (!file.Create(path)) {
    return Finish(err_fd, Format(kFileReason, path.c_str(), kCannotCreate), false);
  }
  std::string errors;
  const bool saved = Save(file, path, loaded.settings, errors);
  return Finish(err_fd, errors, saved);
}

}  // namespace vexal
