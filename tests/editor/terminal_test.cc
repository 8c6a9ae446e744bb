// vexalcfg on a pseudo-terminal: keys without echo, lines with echo, an
// escape sequence as one key, and the terminal's settings as they were after
// the editor ends, whether by a key or by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/editor/dialogue_texts.h"
#include "tests/editor/image_bytes.h"
#include "tests/support/files.h"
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

/// vexalcfg running on a pseudo-terminal of its own, as its controlling
/// terminal; the test keeps the terminal's other end to type and read.
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFile(dir_.File("board.cfg"), testing::ImageBytes().U16(0, 3).str());
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
    }
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
    const std::string program = VEXALCFG_PATH;
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::close(master_);
      // The signals the tests send take their default action in the editor,
      // even when the test binary was started with them ignored or blocked
      // (as a shell does for a job in the background).
      sigset_t sent;
      ::sigemptyset(&sent);
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ::signal(sig, SIG_DFL);
        ::sigaddset(&sent, sig);
      }
      ::sigprocmask(SIG_UNBLOCK, &sent, nullptr);
      if (::login_tty(slave_) != 0 || ::chdir(dir_.path().c_str()) != 0) ::_exit(127);
      ::execl(program.c_str(), program.c_str(), "board.cfg", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  void TearDown() override {
    if (pid_ > 0 && !exited_) {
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
    ::kill(pid_, sig);
    int status = Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(SameSettings(Settings(), before_));
  }

  termios Settings() {
    termios now{};
    EXPECT_EQ(::tcgetattr(slave_, &now), 0);
    return now;
  }

  testing::TempDir dir_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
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

  mark = shown_.size();
  Type("0");
  int status = Wait();
  EXPECT_EQ(ReadUntil(mark, kCls), kCls);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SameSettings(Settings(), before_));
}

TEST_F(Terminal, SettingsRestoredWhenASignalEndsTheEditor) {
  const std::string menu_tail = OnTerminal("0) Abort all changes and quit\n\x1b[0;37m\n\n");
  ASSERT_TRUE(ReadUntil(0, menu_tail).ends_with(menu_tail));
  // The menu waits for a key: echo and line editing are off now.
  termios waiting = Settings();
  EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0u);

  Type("\x03");  // Ctrl-C
  int status = Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(SameSettings(Settings(), before_));
}

TEST_F(Terminal, SettingsRestoredOnTerm) { EndBySignalInTheExclusionList(SIGTERM); }

TEST_F(Terminal, SettingsRestoredOnHup) { EndBySignalInTheExclusionList(SIGHUP); }

}  // namespace
}  // namespace vexal
