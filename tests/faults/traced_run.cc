/*
 * Forks a program that asks to be traced, then moves it from one system call entry to the next so
 * that a caller can halt it just before a chosen read or rename. The stop and count methods all
 * pull entries from one loop and filter them by call number and arguments. They share the child's
 * last wait status and the flag that it has been reaped, so each search resumes where the previous
 * one halted. ptrace ties a child to the thread that started tracing it, so one thread must
 * construct the object and make the later calls.
 */
#include "tests/faults/traced_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/time_scale.h"

namespace vexal::faults {
namespace {

/// The child's exit code when it may not ask to be traced.
constexpr int kTraceRefused = 125;

pid_t WaitFor(pid_t pid, int* status, int options = 0) {
  pid_t r;
  while ((r = ::waitpid(pid, status, options)) < 0 && errno == EINTR) {
  }
  return r;
}

/// The same file: device and inode, which survive a rename or a relative path.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat x, y;
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

}  // namespace

TracedRun::TracedRun(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Both arrays are built before the fork, since allocating memory in the child would not be
  // async-signal-safe.
  std::vector<char*> env = testing::ChildEnvironment({});
  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
        ::dup2(null, STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kTraceRefused);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  // The exec stops the program with SIGTRAP before its first instruction.
  if (WaitFor(pid_, &status_) != pid_ || !WIFSTOPPED(status_)) {
    // An exit at this point has already been reaped, so the destructor must not signal a process
    // id that may since belong to another process.
    ended_ = true;
    refusal_ = WIFEXITED(status_) && WEXITSTATUS(status_) == kTraceRefused
                   ? "this process may not trace its children (PTRACE_TRACEME refused)"
                   : "the traced program did not start";
    return;
  }
  // TRACESYSGOOD sets bit 0x80 in the signal of system call stops, which tells them from a real
  // SIGTRAP. EXITKILL ends the child if the test process dies.
  if (::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
               reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
    refusal_ = std::string("PTRACE_SETOPTIONS failed: ") + std::strerror(errno);
  }
}

TracedRun::~TracedRun() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    WaitFor(pid_, &status_);
  }
}

bool TracedRun::IsFile(std::uint64_t fd, const std::string& path) const {
  // stat follows the /proc link to the open file itself; a descriptor that is not open makes it
  // fail, which counts as no match.
  return SameFile("/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd), path);
}

std::optional<__ptrace_syscall_info> TracedRun::NextSyscallEntry() {
  if (!refusal_.empty()) return std::nullopt;
  int signal = 0;
  while (!ended_) {
    if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(signal)) != 0) break;
    signal = 0;
    if (WaitFor(pid_, &status_) != pid_ || WIFEXITED(status_) || WIFSIGNALED(status_)) {
      ended_ = true;
      break;
    }
    // SIGTRAP is 5, so a system call stop reads as 133; any other value is a signal on its way to
    // the program, which would be lost unless passed to the next PTRACE_SYSCALL.
    if (WSTOPSIG(status_) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status_);  // a signal for the program: deliver it
      continue;
    }
    __ptrace_syscall_info info{};
    const long got =
        ::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info);
    if (got < 0) {
      refusal_ = std::string("PTRACE_GET_SYSCALL_INFO failed: ") + std::strerror(errno);
      return std::nullopt;
    }
    // Calls stop on entry and again on exit; exit stops are passed over, so a call is seen once,
    // before the kernel carries it out.
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) return info;
  }
  return std::nullopt;
}

std::string TracedRun::StringAt(std::uint64_t address) const {
  const std::string mem = "/proc/" + std::to_string(pid_) + "/mem";
  const int fd = ::open(mem.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char c;
  // Reading byte by byte avoids asking for memory past the terminator; a string without one is cut
  // at 4096 bytes.
  while (text.size() < 4096 && ::pread(fd, &c, 1, static_cast<off_t>(address + text.size())) == 1 &&
         c != '\0') {
    text += c;
  }
  ::close(fd);
  return text;
}

bool TracedRun::StopBeforeRenameTo(const std::string& target) {
  while (const std::optional<__ptrace_syscall_info> info = NextSyscallEntry()) {
    const std::uint64_t nr = info->entry.nr;
    std::uint64_t new_path = 0;
    if (nr == SYS_rename) {
      new_path = info->entry.args[1];
    } else if (nr == SYS_renameat || nr == SYS_renameat2) {
      new_path = info->entry.args[3];
    } else {
      continue;
    }
    // renameat may name the file within a folder that it holds open.
    const std::string named = StringAt(new_path);
    // For the target "/t/web/a.html", both that full path and a bare "a.html" match.
    if (!named.empty() && (named == target || target.ends_with("/" + named))) return true;
  }
  return false;
}

bool TracedRun::StopBeforeRead(const std::string& path, std::uint64_t offset, int occurrence) {
  int seen = 0;
  while (const std::optional<__ptrace_syscall_info> info = NextSyscallEntry()) {
    if (info->entry.nr != SYS_pread64) continue;
    // The cheap offset comparison comes first, sparing two stat calls for reads elsewhere in the
    // file.
    if (info->entry.args[3] != offset || !IsFile(info->entry.args[0], path)) continue;
    if (++seen == occurrence) return true;
  }
  return false;
}

int TracedRun::ReadsBeforeWrite(const std::string& read_path, std::uint64_t offset,
                                const std::string& write_path) {
  int reads = 0;
  while (const std::optional<__ptrace_syscall_info> info = NextSyscallEntry()) {
    const std::uint64_t nr = info->entry.nr;
    if ((nr == SYS_write || nr == SYS_pwrite64) && IsFile(info->entry.args[0], write_path)) {
      return reads;
    }
    if (nr == SYS_pread64 && info->entry.args[3] == offset &&
        IsFile(info->entry.args[0], read_path)) {
      // Counted on entry, so a read that goes on to fail is included.
      ++reads;
    }
  }
  return -1;
}

int TracedRun::Finish() {
  if (!ended_) {
    ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    const auto deadline =
        std::chrono::steady_clock::now() + testing::Scaled(std::chrono::minutes(1));
    // WNOHANG yields 0 while the program still runs; its process id or an error leaves the loop.
    while (WaitFor(pid_, &status_, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        WaitFor(pid_, &status_);
        break;
      }
      std::this_thread::sleep_for(testing::kPollInterval);
    }
    ended_ = true;
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A program ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

}  // namespace vexal::faults
