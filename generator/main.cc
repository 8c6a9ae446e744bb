// vexal: writes the APEX, DREGS and TALLY bulletins of a board from its user
// file, as the configuration file named by the only argument says. The run log
// is vexal.log in the configuration file's folder, or the path that VEXAL_LOG
// names when it is set and not empty.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "generator/log_path.h"
#include "generator/run.h"

int main(int argc, char** argv) {
  vexal::OpenMissingStandardStreams();
  // A closed pipe on standard output or a file size limit ends a write with
  // an error the run reports, never the run itself.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  vexal::GeneratorPlatform platform;
  platform.clock = vexal::ReadSystemClock;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  platform.log_path = vexal::RunLogPath(std::getenv("VEXAL_LOG"), args);
  platform.console = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  platform.errors = vexal::WriteStandardError;
  return vexal::RunGenerator(args, platform);
}
