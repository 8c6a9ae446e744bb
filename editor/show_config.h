// `vexalcfg --show CFGFILE`: the whole configuration as text, one
// `name = value` line per field, so that a sysop can read a configuration
// without the menu, diff two of them or keep one in version control. The file
// is only read: it is opened read-only under a shared lock, so this works on a
// read-only file and while vexal runs, but not while an editor holds the file.
//
// The text, line by line (editor/config_fields.h has the table of fields and
// how each value is written):
//   - the record's fields in the record's order, by their own names, the
//     five names as `excluded[0]` to `excluded[4]`;
//   - `recordsize`, the user file's record size, when the file has the block
//     after the record that names it (a file without it has 239-byte records);
//   - when the file has the period block, its three paths `weeklistfile`,
//     `monthlistfile` and `snapshotdir`;
//   - when the file has the web block, its folder `webfolder`;
//   - when the file has the FIVES block, its three paths `fivesfile`,
//     `weekfivesfile` and `monthfivesfile`.
// `vexalcfg --load` reads this text back into the same bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/config_contents.h"

namespace vexal {

/// The first argument that asks for the text of the file named by the second.
inline constexpr std::string_view kShowOption = "--show";

/// What `vexalcfg --show` writes and how it ends.
struct ShowResult {
  int exit_code = 0;
  std::string out;  // the configuration's text, on success
  std::string err;  // one line for standard error, on failure
};

/// Opens `path` read-only, takes a shared lock without waiting, reads the
/// configuration and returns its text with exit code 0. Fails with 99 and one
/// line in `err`: "vexalcfg: PATH: REASON" when the file cannot be opened or
/// read (the system's reason, "not a regular file" for a FIFO, a socket or a
/// device, or "locked by another process" while an editor holds it),
/// "vexalcfg: PATH is not a configuration file (N bytes)" when it is no
/// configuration. A symbolic link is followed, whoever owns it.
ShowResult ShowConfig(const std::string& path);

/// True when `args`, the arguments after the program name, ask for the text.
bool AsksToShow(std::span<const std::string> args);

/// `vexalcfg --show` with `args` (args[0] is "--show"): writes ShowConfig of
/// args[1] to `out_fd`, or its error line to `err_fd`, and returns its exit
/// code. Without args[1], writes a line that says what is missing and returns
/// 1. Later arguments are ignored. When the text cannot be written, says so on
/// `err_fd` and returns 99.
int RunShow(std::span<const std::string> args, int out_fd, int err_fd);

/// The text of a configuration file whose first bytes are `bytes`: at least
/// the 691-byte record, and what follows it up to the end of the FIVES block.
std::string ConfigText(std::span<const unsigned char> bytes);

/// The text of the configuration `contents`.
std::string ContentsText(const ConfigContents& contents);

}  // namespace vexal
