// vexalcfg: the configuration editor. On a terminal it reads single keys and
// edited lines; with piped input it reads bytes, so that it can be scripted.
// With --show it prints the configuration as text instead, and with --set and
// --load it changes or writes one from that text, without a console.
#include <unistd.h>

#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "editor/config_script.h"
#include "editor/console.h"
#include "editor/editor.h"
#include "editor/show_config.h"
#include "editor/signal_notice.h"
#include "editor/terminal.h"

int main(int argc, char** argv) {
  vexal::OpenMissingStandardStreams();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (vexal::AsksToShow(args)) return vexal::RunShow(args, STDOUT_FILENO, STDERR_FILENO);
  if (!args.empty() && args[0] == vexal::kSetOption) return vexal::RunSet(args, STDERR_FILENO);
  if (!args.empty() && args[0] == vexal::kLoadOption) {
    return vexal::RunLoad(args, STDIN_FILENO, STDERR_FILENO);
  }
  if (::isatty(STDIN_FILENO)) {
    vexal::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO);
    return vexal::RunEditor(args, console, vexal::WriteStandardError);
  }
  vexal::PipedConsole console(STDIN_FILENO, STDOUT_FILENO);
  vexal::NothingSavedOnSignal notice;
  return vexal::RunEditor(args, console, vexal::WriteStandardError);
}
