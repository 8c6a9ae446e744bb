// vexal: writes the APEX, DREGS and TALLY bulletins of a board from its user
// file, as the configuration file named by the only argument says. The run log
// is vexal.log beside the program, or the path that VEXAL_LOG names when it is
// set and not empty.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "generator/run.h"

namespace {

/// The directory of the running program, with its final '/': that of
/// /proc/self/exe, else that of argv[0], else none (the current directory).
std::string ProgramDirectory(const char* argv0) {
  char target[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", target, sizeof target);
  std::string path = n > 0 && static_cast<std::size_t>(n) < sizeof target
                         ? std::string(target, static_cast<std::size_t>(n))
                         : std::string(argv0 != nullptr ? argv0 : "");
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  vexal::OpenMissingStandardStreams();
  // A closed pipe on standard output or a file size limit ends a write with
  // an error the run reports, never the run itself.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  vexal::GeneratorPlatform platform;
  platform.clock = vexal::ReadSystemClock;
  const char* log_path = std::getenv("VEXAL_LOG");
  platform.log_path = log_path != nullptr && *log_path != '\0'
                          ? std::string(log_path)
                          : ProgramDirectory(argc > 0 ? argv[0] : nullptr) + "vexal.log";
  platform.console = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  platform.errors = vexal::WriteStandardError;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vexal::RunGenerator(args, platform);
}
