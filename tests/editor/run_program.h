// Test support: a temporary directory per test, whole-file reads and writes,
// and running a built program with its standard input taken from a string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexal::testing {

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// `name` within the directory.
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

/// The whole content of `path`, or nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);
/// Replaces the content of `path` with `content`.
void WriteFile(const std::string& path, std::string_view content);

struct RunResult {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;     // standard output
  std::string err;     // standard error
};

/// Runs `program` with `args` in `dir`, its standard input read from `input`
/// (a file, not a terminal), or closed when `input` is nullopt, and waits for
/// it to end.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     std::optional<std::string_view> input, const std::string& dir);

}  // namespace vexal::testing
