// The configuration editor vexalcfg: loads or creates the configuration file
// named by its first argument, walks the user through every setting of a new
// file, and then edits the record from its main menu until the user saves or
// aborts.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "editor/console.h"

namespace vexal {

/// Said on standard error when the editor ends at the end of its input, or
/// by a signal, without having saved.
inline constexpr std::string_view kNothingSaved = "vexalcfg: nothing saved\n";

/// Runs the whole editor over `console`; `errors` is standard error. `args`
/// are the arguments after the program name; the first is the configuration
/// file's path, the others are ignored. A first argument "--help" or "-h", or
/// "--version" or "-V", writes the usage or the program's name and version
/// instead, touches no file and returns 0; any other first argument that
/// begins with "-" is refused on `errors`, touching no file, with 1.
/// Otherwise returns the exit code: 0 after a save or an abort, 1 without an
/// argument, 99 when the file cannot be read, created, locked or written
/// (after its console line, "vexalcfg: PATH: REASON" on `errors`), is a FIFO,
/// a socket, a device or another account's symbolic link (that line alone,
/// nothing created), is not a configuration ("vexalcfg: PATH is not a
/// configuration file (N bytes)" on `errors`), when the user keeps a damaged
/// file, or at the end of input (then with kNothingSaved on `errors`). Nothing
/// is written to the file before S; a file that this start created is removed
/// again when it ends without S. The dialogue's output ends with kEndColors,
/// however it ends; the usage, the version and the refusal of an unknown
/// option write none.
int RunEditor(std::span<const std::string> args, Console& console,
              const std::function<void(std::string_view)>& errors);

}  // namespace vexal
