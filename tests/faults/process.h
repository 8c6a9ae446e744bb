// Runs of the built programs as child processes: standard input from a pipe
// that the test writes (or /dev/null), standard output and standard error
// collected from one pipe, and optionally the unprivileged account when the
// tests run as root. A child still running when its object goes away is
// killed and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "common/unique_fd.h"

namespace vexal::faults {

struct ChildOptions {
  /// Keep standard input open on a pipe that Write feeds; otherwise it is /dev/null.
  bool input_pipe = false;
  /// When the tests run as root, run the program as nobody/nogroup.
  bool as_nobody = false;
};

class Child {
 public:
  Child(const std::vector<std::string>& argv, ChildOptions options = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  /// Writes `bytes` to the child's standard input.
  void Write(std::string_view bytes);
  /// Closes the child's standard input (the end of input for it).
  void CloseInput();

  /// Collects output until it contains `text` or `timeout` has passed.
  /// Returns whether the text was seen.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout);

  /// True while the child has not exited (it is not reaped here).
  bool Running();

  /// Closes the input, collects the output up to its end and reaps the child.
  /// Returns its exit code, or 128 + the signal that ended it.
  int Wait();

  /// Everything the child wrote so far.
  const std::string& output() const { return output_; }

 private:
  /// Reads what is available (waiting at most `timeout`); false at the end of output.
  bool Collect(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  UniqueFd input_;
  UniqueFd output_fd_;
  std::string output_;
  int status_ = -1;
};

/// Waits while `child` runs until the file at `path` holds `text` somewhere
/// after the first `after` (an empty `after` is the start of the file).
/// Returns false when the child ends first or a minute passes.
bool WaitForFileText(const std::string& path, std::string_view after, std::string_view text,
                     Child& child);

struct RunResult {
  int exit_code = -1;
  std::string output;
};

/// Runs `argv` to its end with `input` on standard input (/dev/null when empty).
RunResult RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
                     bool as_nobody = false);

}  // namespace vexal::faults
