// Test support: runs of the built programs as child processes. Standard input
// comes from a pipe that the test writes, from a file, from /dev/null, or is
// closed; standard output and standard error are collected apart. A child may
// run in a directory of its own, with more environment, and as the
// unprivileged account when the tests run as root. A child still running when
// its object goes away is killed and reaped. A program may first be copied
// into a folder of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/unique_fd.h"

namespace vexal::testing {

/// The unprivileged account that the permission cases run as when the tests
/// run as root (nobody and nogroup).
inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

/// True when the tests run as root: permission cases then drop to nobody, and
/// the cases that mount a filesystem can run.
bool RunningAsRoot();

struct ChildOptions {
  /// Keep standard input open on a pipe that Write feeds.
  bool input_pipe = false;
  /// Otherwise standard input reads this file; when empty, /dev/null.
  std::string input_path = {};
  /// Otherwise standard input is closed (the program finds descriptor 0 free).
  bool close_input = false;
  /// When the tests run as root, run the program as nobody/nogroup.
  bool as_nobody = false;
  /// The working directory; empty: the test's own.
  std::string dir = {};
  /// NAME=value entries added to the environment (see ChildEnvironment).
  std::vector<std::string> env = {};
};

/// The environment of a child: the inherited one, each NAME=value of `added`
/// in place of an inherited NAME, and never an inherited VEXAL_LOG, so that a
/// run logs beside its program unless the test names a log. Null-terminated,
/// for execve; the entries point into the environment and into `added`.
std::vector<char*> ChildEnvironment(const std::vector<std::string>& added);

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

  /// Collects output until standard output contains `text` or `timeout` has
  /// passed. Returns whether the text was seen.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout);

  /// True while the child has not exited (it is not reaped here).
  bool Running();

  /// Closes the input, collects the output up to its end and reaps the child.
  /// Returns its exit code, or 128 + the signal that ended it. A child that
  /// is still running after a minute (scaled) is killed.
  int Wait();

  /// Everything the child wrote so far to standard output and standard error.
  const std::string& output() const { return out_; }
  const std::string& errors() const { return err_; }

 private:
  /// Reads what is available (waiting at most `timeout`); false once both
  /// streams have ended.
  bool Collect(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  UniqueFd input_;
  UniqueFd out_fd_;
  UniqueFd err_fd_;
  std::string out_;
  std::string err_;
  int status_ = -1;
};

/// Waits while `child` runs until the file at `path` holds `text` somewhere
/// after the first `after` (an empty `after` is the start of the file).
/// Returns false when the child ends first or a minute (scaled) passes.
bool WaitForFileText(const std::string& path, std::string_view after, std::string_view text,
                     Child& child);

struct RunOptions {
  /// The bytes of standard input (a file, not a terminal); nullopt: closed.
  std::optional<std::string_view> input = std::string_view();
  /// The working directory; empty: the test's own.
  std::string dir = {};
  bool as_nobody = false;
  std::vector<std::string> env = {};
};

struct RunResult {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended it
  std::string output;  // standard output
  std::string errors;  // standard error
};

/// Runs `argv` (argv[0] is the program's path) to its end.
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

/// Copies `program` into `folder` (made, with its parents, when missing),
/// under its own name. The folder and the copy get mode 0755, so that a child
/// run as nobody can reach them.
/// Returns the copy's path.
std::string CopyProgram(const std::string& program, const std::string& folder);

}  // namespace vexal::testing
