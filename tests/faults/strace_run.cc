#include "tests/faults/strace_run.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace vexal::faults {

std::string StracePath() {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
    const std::string candidate = (folder.empty() ? "." : folder) + "/strace";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::vector<std::string> UnderStrace(const std::string& strace, const std::string& inject,
                                     const std::vector<std::string>& argv,
                                     const std::string& only_path) {
  // The fault's system calls are named in the trace set too: strace injects
  // only into calls that it traces.
  const std::string calls = inject.substr(0, inject.find(':'));
  // LeakSanitizer cannot work in a traced program: a sanitizer build checks
  // for leaks in every run but these.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
  std::vector<std::string> run = {strace, "-qq", "-o", "/dev/null"};
  run.insert(run.end(), {"-e", "trace=" + calls});
  run.insert(run.end(), {"-e", "inject=" + inject});
  run.insert(run.end(), {"-E", asan_options});
  if (!only_path.empty()) run.insert(run.end(), {"-P", only_path});
  run.insert(run.end(), argv.begin(), argv.end());
  return run;
}

}  // namespace vexal::faults
