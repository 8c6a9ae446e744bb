// vexalcfg on a pseudo-terminal: keys without echo, lines with echo, an
// escape sequence as one key, the terminal's settings as they were after
// the editor ends, whether by a key or by a signal, and while it is stopped
// by Ctrl-Z; and the editor's screen drawn again after it goes on, and after
// the terminal is resized.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/editor/dialogue_texts.h"
#include "tests/support/files.h"
#include "tests/support/image_bytes.h"
#include "tests/support/time_scale.h"

namespace vexal {
namespace {

using dialogue::kCls;
using dialogue::MainMenu;
using dialogue::MenuValues;

/// `text` as the terminal shows it: each "\n" sent out as "\r\n".
std::string OnTerminal(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

/// The state letter of process `pid` ('T' when stopped), or 0 when it is gone.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : 0;
}

/// vexalcfg running on a pseudo-terminal of its own, as its controlling
/// terminal; the test keeps the terminal's other end to type and read.
/// As a job (`as_job_`), the editor runs as a shell runs it: in a process
/// group of its own, in the foreground of a session that its parent leads, so
/// that Ctrl-Z stops it (the system ignores a stop from the terminal in a
/// group that no parent outside it watches).
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFile(dir_.File("board.cfg"), testing::ImageBytes().U16(0, 3).str());
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
    }
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
    int editor_pid[2];
    ASSERT_EQ(::pipe(editor_pid), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::close(master_);
      ::close(editor_pid[0]);
      // The signals the tests send take their default action in the editor,
      // even when the test binary was started with them ignored or blocked
      // (as a shell does for a job in the background).
      sigset_t sent;
      ::sigemptyset(&sent);
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGTTIN, SIGTTOU}) {
        ::signal(sig, SIG_DFL);
        ::sigaddset(&sent, sig);
      }
      ::sigprocmask(SIG_UNBLOCK, &sent, nullptr);
      if (as_job_) RunAsJob(editor_pid[1]);
      ::close(editor_pid[1]);
      if (::login_tty(slave_) != 0) ::_exit(127);
      ExecEditor();
    }
    ::close(editor_pid[1]);
    editor_ = pid_;
    if (as_job_) {
      ASSERT_EQ(::read(editor_pid[0], &editor_, sizeof editor_),
                static_cast<ssize_t>(sizeof editor_));
    }
    ::close(editor_pid[0]);
  }

  /// In the child: leads a session on the terminal, starts the editor as its
  /// foreground job, reports the editor's pid on `report` and ends as the
  /// editor ends (its exit code, or 128 + the signal that ended it).
  [[noreturn]] void RunAsJob(int report) {
    if (::setsid() < 0 || ::ioctl(slave_, TIOCSCTTY, 0) != 0) ::_exit(127);
    pid_t editor = ::fork();
    if (editor == 0) {
      ::close(report);
      ::setpgid(0, 0);
      // A group that is not yet in the foreground is stopped for taking the
      // terminal unless it ignores SIGTTOU meanwhile.
      ::signal(SIGTTOU, SIG_IGN);
      if (::tcsetpgrp(slave_, ::getpgrp()) != 0) ::_exit(127);
      ::signal(SIGTTOU, SIG_DFL);
      for (int fd = 0; fd < 3; ++fd) ::dup2(slave_, fd);
      ::close(slave_);
      ExecEditor();
    }
    if (editor < 0) ::_exit(127);
    ::setpgid(editor, editor);
    if (::write(report, &editor, sizeof editor) != static_cast<ssize_t>(sizeof editor)) {
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(editor, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  [[noreturn]] void ExecEditor() {
    const std::string program = VEXALCFG_PATH;
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), "board.cfg", static_cast<char*>(nullptr));
    ::_exit(127);
  }

  void TearDown() override {
    if (pid_ > 0 && !exited_) {
      ::kill(editor_, SIGKILL);
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  void Type(std::string_view keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  /// Reads what the editor shows until the output since `from` ends with
  /// `tail`, or five seconds (scaled) pass. Returns the output since `from`.
  std::string ReadUntil(std::size_t from, std::string_view tail) {
    auto deadline = std::chrono::steady_clock::now() + testing::Scaled(std::chrono::seconds(5));
    while (!std::string_view(shown_).substr(from).ends_with(tail) &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
      if (n <= 0 && errno != EINTR && errno != EAGAIN) break;
    }
    return shown_.substr(from);
  }

  /// Waits for the editor to end, five seconds (scaled) at most (then it is killed);
  /// returns its wait status.
  int Wait() {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + testing::Scaled(std::chrono::seconds(5));
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the editor did not end";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(testing::kPollInterval);
    }
    exited_ = true;
    return status;
  }

  /// Goes into the exclusion list, where the editor waits for a key, and
  /// ends it there with `sig`.
  void EndBySignalInTheExclusionList(int sig) {
    const std::string menu_tail = OnTerminal("0) Abort all changes and quit\n\x1b[0;37m\n\n");
    ASSERT_TRUE(ReadUntil(0, menu_tail).ends_with(menu_tail));
    Type("m");
    const std::string list_tail = OnTerminal("to return to main menu\n");
    ASSERT_TRUE(ReadUntil(0, list_tail).ends_with(list_tail));
    EXPECT_EQ(Settings().c_lflag & (ICANON | ECHO), 0u);
    const std::size_t mark = shown_.size();
    ::kill(pid_, sig);
    // The shell's colours back after the settings, then the notice.
    const std::string ending =
        std::string(dialogue::kEndColors) + OnTerminal("vexalcfg: nothing saved\n");
    EXPECT_EQ(ReadUntil(mark, ending), ending);
    int status = Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(SameSettings(Settings(), before_));
  }

  /// Gives the terminal a new size, as a terminal window does when it is
  /// resized: the system sends SIGWINCH to the editor, its foreground job.
  void Resize(unsigned short columns, unsigned short rows) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0) << std::strerror(errno);
  }

  termios Settings() {
    termios now{};
    EXPECT_EQ(::tcgetattr(slave_, &now), 0);
    return now;
  }

  /// Stops the editor with Ctrl-Z, checks that it gave the terminal back as
  /// it found it, and lets it go on as a shell's fg does, after the shell has
  /// had the terminal in its own mode meanwhile.
  void StopAndContinue() {
    Type("\x1a");
    auto deadline = std::chrono::steady_clock::now() + testing::Scaled(std::chrono::seconds(5));
    while (ProcessState(editor_) != 'T' && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(testing::kPollInterval);
    }
    ASSERT_EQ(ProcessState(editor_), 'T') << "Ctrl-Z did not stop the editor";
    EXPECT_TRUE(SameSettings(Settings(), before_));
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &before_), 0);
    ASSERT_EQ(::kill(editor_, SIGCONT), 0);
  }

  testing::TempDir dir_;
  bool as_job_ = false;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;     // the child: the editor, or the session leader of a job
  pid_t editor_ = -1;  // the editor
  bool exited_ = false;
  termios before_{};
  std::string shown_;
};

TEST_F(Terminal, KeysAreNotEchoedLinesAreAndACursorKeyIsOneKey) {
  MenuValues shown;
  shown.users = "3";
  const std::string menu = OnTerminal(MainMenu(shown));
  ASSERT_EQ(ReadUntil(0, menu), menu);

  std::size_t mark = shown_.size();
  Type("a");  // not echoed: the screen clears and the prompt follows at once
  const std::string prompt = OnTerminal(std::string(kCls) + dialogue::Prompt('A'));
  EXPECT_EQ(ReadUntil(mark, prompt), prompt);

  mark = shown_.size();
  Type("42\n");  // echoed as typed, then the menu with the new value
  shown.users = "42";
  const std::string menu42 = OnTerminal(MainMenu(shown));
  EXPECT_EQ(ReadUntil(mark, menu42), "42\r\n" + menu42);

  mark = shown_.size();
  Type("\x1b[A");  // cursor up: one unlisted key, one redraw
  EXPECT_EQ(ReadUntil(mark, menu42), OnTerminal(std::string(kCls)) + menu42);
  for (std::string_view key : {"\x1bOP", "\x1b[[A", "\x1b[15;2~"}) {  // F1 (two kinds), Shift-F5
    mark = shown_.size();
    Type(key);
    EXPECT_EQ(ReadUntil(mark, menu42), OnTerminal(std::string(kCls)) + menu42);
  }

  // Leaving: the screen cleared, then the terminal's own colours back.
  mark = shown_.size();
  Type("0");
  int status = Wait();
  const std::string end = std::string(kCls) + std::string(dialogue::kEndColors);
  EXPECT_EQ(ReadUntil(mark, end), end);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SameSettings(Settings(), before_));
}

TEST_F(Terminal, AResizeDrawsTheScreenAgainAndTheNextKeyIsTaken) {
  MenuValues shown;
  shown.users = "3";
  const std::string menu = OnTerminal(MainMenu(shown));
  ASSERT_EQ(ReadUntil(0, menu), menu);

  // Resized while the menu waits for a key: the menu again, and the next key
  // acts at once, without echo.
  std::size_t mark = shown_.size();
  Resize(100, 40);
  EXPECT_EQ(ReadUntil(mark, menu), menu);
  EXPECT_EQ(Settings().c_lflag & (ICANON | ECHO), 0u);
  mark = shown_.size();
  Type("a");
  const std::string prompt = OnTerminal(std::string(kCls) + dialogue::Prompt('A'));
  EXPECT_EQ(ReadUntil(mark, prompt), prompt);

  // Resized while a prompt waits for a line: the prompt's screen again, and
  // the line is echoed and taken.
  mark = shown_.size();
  Resize(60, 20);
  const std::string prompt_screen = OnTerminal(dialogue::Prompt('A'));
  EXPECT_EQ(ReadUntil(mark, prompt_screen), prompt_screen);
  mark = shown_.size();
  Type("42\n");
  shown.users = "42";
  const std::string menu42 = OnTerminal(MainMenu(shown));
  EXPECT_EQ(ReadUntil(mark, menu42), "42\r\n" + menu42);

  Type("0");
  int status = Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Terminal, SettingsRestoredWhenASignalEndsTheEditor) {
  const std::string menu_tail = OnTerminal("0) Abort all changes and quit\n\x1b[0;37m\n\n");
  ASSERT_TRUE(ReadUntil(0, menu_tail).ends_with(menu_tail));
  // The menu waits for a key: echo and line editing are off now.
  termios waiting = Settings();
  EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0u);

  const std::size_t mark = shown_.size();
  Type("\x03");  // Ctrl-C
  // Ended by a signal too, the editor gives the shell its colours back, and
  // then says that nothing was saved.
  const std::string ending =
      std::string(dialogue::kEndColors) + OnTerminal("vexalcfg: nothing saved\n");
  EXPECT_EQ(ReadUntil(mark, ending), ending);
  int status = Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(SameSettings(Settings(), before_));
}

TEST_F(Terminal, SettingsRestoredOnTerm) { EndBySignalInTheExclusionList(SIGTERM); }

TEST_F(Terminal, SettingsRestoredOnHup) { EndBySignalInTheExclusionList(SIGHUP); }

class JobControl : public Terminal {
 protected:
  JobControl() { as_job_ = true; }
};

TEST_F(JobControl, CtrlZThenFgGivesTheTerminalBackAndTheScreenAgain) {
  MenuValues shown;
  shown.users = "3";
  const std::string menu = OnTerminal(MainMenu(shown));
  ASSERT_EQ(ReadUntil(0, menu), menu);

  // Stopped while the menu waits for a key: the menu again, and the next key
  // acts at once, without echo.
  std::size_t mark = shown_.size();
  StopAndContinue();
  EXPECT_EQ(ReadUntil(mark, menu), menu);
  EXPECT_EQ(Settings().c_lflag & (ICANON | ECHO), 0u);
  mark = shown_.size();
  Type("a");
  const std::string prompt = OnTerminal(std::string(kCls) + dialogue::Prompt('A'));
  EXPECT_EQ(ReadUntil(mark, prompt), prompt);

  // Stopped while a prompt waits for a line (the terminal echoes the ^Z):
  // the screen since its last clear again, and the line is echoed and taken.
  mark = shown_.size();
  StopAndContinue();
  const std::string prompt_screen = OnTerminal(dialogue::Prompt('A'));
  EXPECT_EQ(ReadUntil(mark, prompt_screen), "^Z" + prompt_screen);
  mark = shown_.size();
  Type("42\n");
  shown.users = "42";
  const std::string menu42 = OnTerminal(MainMenu(shown));
  EXPECT_EQ(ReadUntil(mark, menu42), "42\r\n" + menu42);

  Type("0");
  int status = Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SameSettings(Settings(), before_));
}

}  // namespace
}  // namespace vexal
