/*
 * Forks and execs a program whose two output streams share one pipe, then gathers its text in the
 * parent. Collect is the one place that reads that pipe, and both WaitForOutput and Wait drive it,
 * so output reaches the shared text only while one of them runs. The stored status stays -1 until
 * Running or Wait reaps the process, which tells the later steps whether there is still a child to
 * wait for. Wait drains the output before reaping, because a child blocked on a full pipe could
 * not exit.
 */
#include "tests/faults/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/faults/fault_env.h"

namespace vexal::faults {

Child::Child(const std::vector<std::string>& argv, ChildOptions options) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int in[2] = {-1, -1};
  int out[2];
  // Close-on-exec keeps the program from inheriting the raw pipe ends; only the dup2 copies
  // survive. Otherwise the child would hold the write end of its own input and never see it end.
  if (options.input_pipe && ::pipe2(in, O_CLOEXEC) != 0) std::abort();
  if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
  const bool drop = options.as_nobody && RunningAsRoot();

  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    int stdin_fd = options.input_pipe ? in[0] : ::open("/dev/null", O_RDONLY);
    if (stdin_fd < 0 || ::dup2(stdin_fd, STDIN_FILENO) < 0) ::_exit(126);
    if (::dup2(out[1], STDOUT_FILENO) < 0 || ::dup2(out[1], STDERR_FILENO) < 0) ::_exit(126);
    // The user id goes last: once root is given up, the groups could no longer be changed.
    if (drop &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0)) {
      ::_exit(126);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  output_fd_.Reset(out[0]);
  if (options.input_pipe) {
    ::close(in[0]);
    input_.Reset(in[1]);
  }
}

Child::~Child() {
  // A reaped pid may already belong to another process, so it is neither killed nor waited for.
  if (pid_ > 0 && status_ == -1) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Child::Write(std::string_view bytes) {
  // A child that has already ended must not kill the test with SIGPIPE.
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  // Without an input pipe, or after CloseInput, the bytes are dropped silently.
  if (input_) {
    WriteFull(input_.get(), bytes);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
}

void Child::CloseInput() { input_.Reset(); }

// True means that output may still follow, so a timeout or an interrupted call also returns true.
// End of output or a read error closes the descriptor, and every later call returns false at once.
bool Child::Collect(std::chrono::milliseconds timeout) {
  if (!output_fd_) return false;
  pollfd p = {output_fd_.get(), POLLIN, 0};
  int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return true;
  char buffer[4096];
  ssize_t n = ::read(output_fd_.get(), buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    output_fd_.Reset();
    return false;
  }
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool Child::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The search covers everything collected since the start, so text that arrived before this call
  // matches without waiting.
  while (output_.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Collect(left)) return output_.find(text) != std::string::npos;
  }
  return true;
}

// A child found ended is reaped here and its status kept, so that Wait does not wait for it again.
bool Child::Running() {
  if (status_ != -1) return false;
  int status;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

int Child::Wait() {
  CloseInput();
  // A program that hangs is killed after a minute; the test then sees 128 + 9.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // Each turn lasts at most about 100 ms, so a silent child still gets its deadline checked.
  while (Collect(std::chrono::milliseconds(100))) {
    if (std::chrono::steady_clock::now() > deadline) ::kill(pid_, SIGKILL);
  }
  if (status_ == -1) {
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

bool WaitForFileText(const std::string& path, std::string_view after, std::string_view text,
                     Child& child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    const bool alive = child.Running();  // before the read, so a last line is not missed
    // A file without content to read counts as empty, so waiting can begin before the program
    // creates it.
    std::string content = ReadFile(path).value_or("");
    std::size_t from = content.find(after);
    if (from != std::string::npos && content.find(text, from) != std::string::npos) return true;
    if (!alive || std::chrono::steady_clock::now() > deadline) return false;
    ::usleep(200);
  }
}

RunResult RunProgram(const std::vector<std::string>& argv, std::string_view input, bool as_nobody) {
  Child child(argv, ChildOptions{.input_pipe = !input.empty(), .as_nobody = as_nobody});
  child.Write(input);
  RunResult result;
  result.exit_code = child.Wait();
  result.output = child.output();
  return result;
}

}  // namespace vexal::faults
