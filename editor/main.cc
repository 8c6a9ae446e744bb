// vexalcfg: the configuration editor. On a terminal it reads single keys and
// edited lines; with piped input it reads bytes, so that it can be scripted.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/console.h"
#include "editor/editor.h"
#include "editor/terminal.h"

namespace {

/// Opens /dev/null on any of descriptors 0 to 2 that is closed, so that the
/// configuration file never becomes the console's input or output.
void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenMissingStandardStreams();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (::isatty(STDIN_FILENO)) {
    vexal::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO);
    return vexal::RunEditor(args, console);
  }
  vexal::PipedConsole console(STDIN_FILENO, STDOUT_FILENO);
  return vexal::RunEditor(args, console);
}
