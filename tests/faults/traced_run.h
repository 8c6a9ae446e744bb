// A run of a built program under ptrace, so that a test can stop it at an
// exact point: just before it reads a given file at a given offset, or just
// before it renames a file into a given place. While the program is stopped
// there, the test changes the file (what the program reads next is the
// changed file) or kills it. Standard input, output and error are /dev/null. A
// run still going when its object goes away is killed and reaped.
//
// Where this process may not trace its children (a container without the
// capability, a Yama policy of 3, a kernel without PTRACE_GET_SYSCALL_INFO),
// refusal() says so and the test skips.
#pragma once

#include <sys/ptrace.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexal::faults {

class TracedRun {
 public:
  explicit TracedRun(const std::vector<std::string>& argv);
  ~TracedRun();
  TracedRun(const TracedRun&) = delete;
  TracedRun& operator=(const TracedRun&) = delete;

  /// The program's process id.
  pid_t pid() const { return pid_; }

  /// Empty when the program runs traced; otherwise why it cannot.
  const std::string& refusal() const { return refusal_; }

  /// Lets the program run until it is about to make its `occurrence`-th read
  /// (pread, counted from 1 and from this call on) of the file at `path` at
  /// byte `offset`. Returns false when the program ends first or tracing
  /// fails (refusal() then says why).
  bool StopBeforeRead(const std::string& path, std::uint64_t offset, int occurrence);

  /// Lets the program run until it is about to rename a file over `target`
  /// (rename, renameat or renameat2 whose new path, as the program names it,
  /// is `target`). Returns false when the program ends first or tracing fails.
  bool StopBeforeRenameTo(const std::string& target);

  /// Lets the program run until it is about to write (write or pwrite) to the
  /// file at `write_path` for the first time from this call on, counting its
  /// reads of `read_path` at byte `offset` on the way. Returns that count, or
  /// -1 when the program ends first or tracing fails.
  int ReadsBeforeWrite(const std::string& read_path, std::uint64_t offset,
                       const std::string& write_path);

  /// Lets the program run to its end untraced. Returns its exit code, or
  /// 128 + the signal that ended it. A program still running after a minute
  /// (scaled) is killed.
  int Finish();

 private:
  /// The system call whose entry the program is stopped at, after letting it
  /// run to the next entry; nullopt when it ends first or tracing fails.
  std::optional<__ptrace_syscall_info> NextSyscallEntry();

  /// The NUL-terminated string at `address` in the program's memory; empty
  /// when it cannot be read.
  std::string StringAt(std::uint64_t address) const;

  /// Whether `fd` of the program names the file at `path`.
  bool IsFile(std::uint64_t fd, const std::string& path) const;

  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string refusal_;
};

}  // namespace vexal::faults
