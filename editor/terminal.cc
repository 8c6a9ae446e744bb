#include "editor/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "common/unique_fd.h"

namespace vexal {
namespace {

// The signals that end the program and can come from the terminal or the
// session: Ctrl-C, Ctrl-\, a kill, a hang-up.
constexpr int kSignals[4] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The one piece of state a signal handler must reach: the settings to put
// back on the terminal before the program dies. Set while a TerminalConsole
// exists, and only read by the handler.
struct RestoreOnSignal {
  int fd;
  termios settings;
};
RestoreOnSignal g_restore;
volatile sig_atomic_t g_restore_set = 0;

extern "C" void RestoreAndDie(int sig) {
  if (g_restore_set) ::tcsetattr(g_restore.fd, TCSANOW, &g_restore.settings);
  // SA_RESETHAND has put back the default action; it takes effect once this
  // handler returns and the signal, raised again, is unblocked.
  ::raise(sig);
}

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeTimeoutMs = 50;

constexpr unsigned char kEscape = 0x1b;

}  // namespace

TerminalConsole::TerminalConsole(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  static_assert(std::size(kSignals) == kSignalCount);
  have_settings_ = ::tcgetattr(in_fd_, &saved_) == 0;
  if (!have_settings_) return;
  g_restore.fd = in_fd_;
  g_restore.settings = saved_;
  g_restore_set = 1;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction old {};
    ::sigaction(kSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // a signal ignored at start stays ignored
    struct sigaction action {};
    action.sa_handler = RestoreAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    installed_[i] = ::sigaction(kSignals[i], &action, &old_actions_[i]) == 0;
  }
}

TerminalConsole::~TerminalConsole() {
  Flush();
  SetMode(Mode::kAsFound);
  for (int i = 0; i < kSignalCount; ++i) {
    if (installed_[i]) ::sigaction(kSignals[i], &old_actions_[i], nullptr);
  }
  g_restore_set = 0;
}

void TerminalConsole::SetMode(Mode mode) {
  if (!have_settings_ || mode == mode_) return;
  termios settings = saved_;
  if (mode == Mode::kKeys) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
  } else if (mode == Mode::kLines) {
    settings.c_lflag |= ICANON | ECHO;
  }
  while (::tcsetattr(in_fd_, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return;
  }
  mode_ = mode;
}

void TerminalConsole::Flush() {
  WriteFull(out_fd_, pending_);  // when the terminal is gone, the dialogue goes on unseen
  pending_.clear();
}

std::optional<unsigned char> TerminalConsole::NextByte(int timeout_ms) {
  while (true) {
    if (timeout_ms >= 0) {
      pollfd p{in_fd_, POLLIN, 0};
      int ready = ::poll(&p, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
    }
    // One byte at a time, so that what is typed ahead stays with the terminal
    // and is read in the mode of the read that takes it.
    unsigned char byte;
    ssize_t n = ::read(in_fd_, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    return byte;
  }
}

void TerminalConsole::SkipEscapeSequence() {
  std::optional<unsigned char> next = NextByte(kEscapeTimeoutMs);
  if (!next) return;  // the Escape key alone
  if (*next == '[') {
    // A control sequence: parameter and intermediate bytes, then one final
    // byte from 0x40 to 0x7e. The Linux console sends F1 to F5 as ESC [ [
    // and a letter.
    bool first = true;
    while (std::optional<unsigned char> byte = NextByte(kEscapeTimeoutMs)) {
      if (first && *byte == '[') {
        NextByte(kEscapeTimeoutMs);
        return;
      }
      first = false;
      if (*byte >= 0x40 && *byte <= 0x7e) return;
    }
  } else if (*next == 'O') {
    NextByte(kEscapeTimeoutMs);  // a function key: one more byte
  }
  // Otherwise ESC and one byte, as Alt and a key send them.
}

Key TerminalConsole::DoReadKey() {
  std::optional<unsigned char> byte = NextByte();
  if (!byte) return Key::End();
  if (*byte != kEscape) return Key::Byte(*byte);
  SkipEscapeSequence();
  return Key::Other();
}

std::optional<std::string> TerminalConsole::DoReadLine() {
  return ReadLineOfBytes([this] { return NextByte(); });
}

}  // namespace vexal
