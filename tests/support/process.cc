/*
 * Starts programs with fork and execve and gathers their output through pipes. The constructor of
 * Child prepares arguments, environment and pipes before it forks; Collect then moves what arrives
 * into out_ and err_, and WaitForOutput and Wait call it in a loop. status_ stays -1 until Running
 * or Wait has reaped the child, which tells later calls and the destructor whether there is still
 * a process to wait for. RunProgram wraps the whole sequence for a run without dialogue.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/time_scale.h"

extern char** environ;

namespace vexal::testing {

bool RunningAsRoot() { return ::geteuid() == 0; }

std::vector<char*> ChildEnvironment(const std::vector<std::string>& added) {
  // An added NAME=value takes the place of an inherited NAME.
  auto replaced = [&added](std::string_view entry) {
    // This drops the inherited variable alone: the entries of `added` do not pass through the
    // test, so a VEXAL_LOG given there reaches the child.
    if (entry.starts_with("VEXAL_LOG=")) return true;
    for (const std::string& e : added) {
      const std::size_t name_end = e.find('=');
      if (name_end == std::string::npos) continue;
      // The comparison includes the "=", so an added "PATH=x" replaces "PATH=/bin" but leaves
      // "PATHS=y" in place.
      if (entry.substr(0, name_end + 1) == std::string_view(e).substr(0, name_end + 1)) return true;
    }
    return false;
  };
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaced(*e)) env.push_back(*e);
  }
  for (const std::string& e : added) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  return env;
}

Child::Child(const std::vector<std::string>& argv, ChildOptions options) {
  // args and env are built before the fork, because allocating memory in the child could hang on a
  // lock that another thread held. Their pointers reach into argv and options, which must stay
  // unchanged until execve.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env = ChildEnvironment(options.env);
  const char* input_path = options.input_path.empty() ? "/dev/null" : options.input_path.c_str();
  const char* dir = options.dir.empty() ? nullptr : options.dir.c_str();

  int in[2] = {-1, -1};
  int out[2];
  int err[2];
  // O_CLOEXEC keeps the original pipe ends out of the new program. Otherwise the child would hold
  // the writing end of its own input, and CloseInput would bring it no end of file.
  if (options.input_pipe && ::pipe2(in, O_CLOEXEC) != 0) std::abort();
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) std::abort();
  const bool drop = options.as_nobody && RunningAsRoot();

  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    if (options.input_pipe) {
      if (::dup2(in[0], STDIN_FILENO) < 0) ::_exit(126);
    } else if (options.close_input) {
      ::close(STDIN_FILENO);
    } else {
      int stdin_fd = ::open(input_path, O_RDONLY);
      if (stdin_fd < 0 || ::dup2(stdin_fd, STDIN_FILENO) < 0) ::_exit(126);
    }
    if (::dup2(out[1], STDOUT_FILENO) < 0 || ::dup2(err[1], STDERR_FILENO) < 0) ::_exit(126);
    if (dir != nullptr && ::chdir(dir) != 0) ::_exit(126);
    // The groups go first, as the process may no longer change them after setuid. The input file
    // and the working directory are opened before this, with the tests' own rights. Exit code 126
    // means a failed preparation, 127 a failed execve.
    if (drop &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0)) {
      ::_exit(126);
    }
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent's copies of the writing ends are closed by now; with one still open, read would not
  // report the end of the output.
  out_fd_.Reset(out[0]);
  err_fd_.Reset(err[0]);
  if (options.input_pipe) {
    ::close(in[0]);
    input_.Reset(in[1]);
  }
}

Child::~Child() {
  // A child already reaped is left alone, since its process number may have passed to another
  // process.
  if (pid_ > 0 && status_ == -1) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Child::Write(std::string_view bytes) {
  // A child that has already ended must not kill the test with SIGPIPE.
  struct sigaction ignore = {}, old = {};
  // The setting holds for the whole process, so it is put back right after the write.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  if (input_) WriteFull(input_.get(), bytes);
  ::sigaction(SIGPIPE, &old, nullptr);
}

void Child::CloseInput() { input_.Reset(); }

// Polls both streams together, so that a child filling one pipe is not stuck while the test waits
// on the other. One call takes at most 4096 bytes from each stream, so callers repeat it.
bool Child::Collect(std::chrono::milliseconds timeout) {
  UniqueFd* fds[2] = {&out_fd_, &err_fd_};
  std::string* texts[2] = {&out_, &err_};
  pollfd p[2];
  int watched[2];
  nfds_t n = 0;
  for (int i = 0; i < 2; ++i) {
    if (!*fds[i]) continue;
    p[n] = {fds[i]->get(), POLLIN, 0};
    watched[n++] = i;
  }
  if (n == 0) return false;
  int ready = ::poll(p, n, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;  // nothing yet, or interrupted
  for (nfds_t k = 0; k < n; ++k) {
    // Events other than POLLIN count too: a pipe whose writers are gone may report POLLHUP alone,
    // and the read then returns 0 and the stream is closed.
    if (p[k].revents == 0) continue;
    const int i = watched[k];
    char buffer[4096];
    ssize_t got = ::read(fds[i]->get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      fds[i]->Reset();
      continue;
    }
    texts[i]->append(buffer, static_cast<std::size_t>(got));
  }
  return out_fd_ || err_fd_;
}

bool Child::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (out_.find(text) == std::string::npos) {
    // A round gets just the time that remains, so a child that keeps writing other text cannot
    // stretch the wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Collect(left)) return out_.find(text) != std::string::npos;
  }
  return true;
}

bool Child::Running() {
  if (status_ != -1) return false;
  int status;
  // This call reaps a child that has ended, so the status must be kept for Wait; a second waitpid
  // could not fetch it.
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

int Child::Wait() {
  // A child that reads to the end of its input would otherwise run on until the deadline.
  CloseInput();
  // A program that hangs is killed after a minute (scaled); the test then sees 128 + 9.
  const auto deadline = std::chrono::steady_clock::now() + Scaled(std::chrono::minutes(1));
  // Short waits let the deadline be checked while the child is silent. After the kill the loop
  // goes on, to pick up what the pipes still hold.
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
  const auto deadline = std::chrono::steady_clock::now() + Scaled(std::chrono::minutes(1));
  for (;;) {
    const bool alive = child.Running();  // before the read, so a last line is not missed
    // A file that cannot be read yet counts as empty, so the wait may begin before the child
    // creates it.
    std::string content = ReadFile(path).value_or("");
    std::size_t from = content.find(after);
    if (from != std::string::npos && content.find(text, from) != std::string::npos) return true;
    if (!alive || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  // The input goes through a file in a directory of its own, so that the
  // program's directory holds only what the test puts there, and so that a
  // long input cannot fill a pipe while the program's output waits.
  TempDir streams;
  ChildOptions child_options;
  if (options.input) {
    child_options.input_path = streams.File("stdin");
    if (!TryWriteFile(child_options.input_path, *options.input)) std::abort();
  } else {
    child_options.close_input = true;
  }
  child_options.as_nobody = options.as_nobody;
  child_options.dir = options.dir;
  child_options.env = options.env;
  Child child(argv, child_options);
  RunResult result;
  // Wait must come before output() and errors(), as it does the collecting.
  result.exit_code = child.Wait();
  result.output = child.output();
  result.errors = child.errors();
  return result;
}

std::string CopyProgram(const std::string& program, const std::string& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  const std::string copy = folder + "/" + fs::path(program).filename().string();
  // Throws when the copy already exists, so a program goes into the same folder once.
  fs::copy_file(program, copy);
  ::chmod(copy.c_str(), 0755);
  return copy;
}

}  // namespace vexal::testing
