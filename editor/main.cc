// vexalcfg: the configuration editor. On a terminal it reads single keys and
// edited lines; with piped input it reads bytes, so that it can be scripted.
#include <unistd.h>

#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "editor/console.h"
#include "editor/editor.h"
#include "editor/terminal.h"

int main(int argc, char** argv) {
  vexal::OpenMissingStandardStreams();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (::isatty(STDIN_FILENO)) {
    vexal::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO);
    return vexal::RunEditor(args, console);
  }
  vexal::PipedConsole console(STDIN_FILENO, STDOUT_FILENO);
  return vexal::RunEditor(args, console);
}
