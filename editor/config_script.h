// `vexalcfg --set NAME=VALUE... CFGFILE` and `vexalcfg --load TEXTFILE
// CFGFILE`: a configuration changed or written from a script, in the text
// that `vexalcfg --show` prints (editor/config_fields.h). Every value must be
// wholly of its field's kind, with nothing before or after it, and within
// what the editor's prompt for its field takes (SetFieldValue). Any refusal
// is reported on standard error as "vexalcfg: NAME: REASON" (--set) or
// "vexalcfg: FILE:LINE: NAME: REASON" (--load), every one found, and nothing
// is written. The file is opened and locked as the editor does it (a FIFO, a
// socket, a device or another account's symbolic link refused) and saved as
// the editor saves it: one write at offset 0, never cut.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editor/config_fields.h"

namespace vexal {

inline constexpr std::string_view kSetOption = "--set";
inline constexpr std::string_view kLoadOption = "--load";

/// The settings that a whole text gives, or the lines of its refusals.
struct LoadedText {
  ConfigSettings settings;
  std::string errors;  // empty when the text was taken
};

/// Reads a configuration's text, `text`, named `file_name` in the refusals.
/// Lines end in "\n" (a "\r" before it is dropped). A line that holds only
/// blanks and tabs, or whose first character other than those is "#", is
/// passed over; any other line is split at its first "=": the name before
/// it, without the blanks and tabs around it, and the value after it,
/// without the one blank right after the "=" (so "NAME = VALUE" as --show
/// prints it and "NAME=VALUE" as --set takes it give the same value), every
/// other byte kept. Every field of the record must be there, each field at
/// most once. A field of a block after the record brings in its block and
/// the blocks before it, whose fields that are not given keep a new
/// configuration's values (239-byte records, empty paths).
LoadedText LoadText(std::string_view text, std::string_view file_name);

/// Applies `assignments` ("NAME=VALUE" each) to `settings`; returns the lines
/// of the refusals (then `settings` may be partly changed), or "" when all
/// were taken. A name may come once.
std::string ApplyAssignments(std::span<const std::string> assignments, ConfigSettings& settings);

/// `vexalcfg --set` with `args` (args[0] is "--set"): returns the exit code,
/// 0 when the file was saved, 99 on a refusal or when the file cannot be
/// opened (a missing one too: --set makes none), locked, read or written, 1
/// without an assignment and a file.
int RunSet(std::span<const std::string> args, int err_fd);

/// `vexalcfg --load` with `args` (args[0] is "--load"); TEXTFILE "-" is
/// `in_fd`. A missing file is written beside its path and linked into place
/// (WriteNewConfigFile), after the temporary files of a killed --load are
/// removed; over an existing one the save covers every block that it had.
/// Exit codes as RunSet.
int RunLoad(std::span<const std::string> args, int in_fd, int err_fd);

}  // namespace vexal
