#include "editor/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "common/unique_fd.h"
#include "editor/created_file.h"
#include "editor/editor.h"

namespace vexal {
namespace {

// The signals that end the program and can come from the terminal or the
// session: Ctrl-C, Ctrl-\, a kill, a hang-up; then the two of job control,
// Ctrl-Z and the signal that goes on after a stop; then the terminal's change
// of size.
constexpr int kSignals[7] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kEndingSignals = 4;
constexpr int kStopIndex = 4;
constexpr int kContinueIndex = 5;
constexpr int kResizeIndex = 6;

// The state that signal handlers must reach: the settings to put back on the
// terminal before the program dies or stops, set while a TerminalConsole
// exists and only read by the handlers; and the flag that says the screen is
// to be drawn again (the program has gone on after a stop, or the terminal
// has changed its size), set by the handlers and cleared by the read that
// redraws.
struct RestoreOnSignal {
  int fd;
  termios settings;
  int out_fd;  // where kEndColors goes after the settings
};
RestoreOnSignal g_restore;
volatile sig_atomic_t g_restore_set = 0;
volatile sig_atomic_t g_redraw = 0;

/// True when the process group of the caller is the terminal's foreground
/// group: only then may it change the settings without being stopped for it.
bool InForeground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

extern "C" void RestoreAndDie(int sig) {
  if (g_restore_set) {
    ::tcsetattr(g_restore.fd, TCSANOW, &g_restore.settings);
    // Best effort: the program dies next whatever the write does.
    [[maybe_unused]] ssize_t n = ::write(g_restore.out_fd, kEndColors.data(), kEndColors.size());
  }
  // The dialogue saves only as its last step, so a signal comes before any
  // save; one that falls within the save's own write and sync is told the
  // same, though the file may then have been written.
  [[maybe_unused]] ssize_t ignored =
      ::write(STDERR_FILENO, kNothingSaved.data(), kNothingSaved.size());
  RemoveCreatedFileOnSignal();
  // SA_RESETHAND has put back the default action; it takes effect once this
  // handler returns and the signal, raised again, is unblocked.
  ::raise(sig);
}

extern "C" void RestoreAndStop(int sig) {
  int saved_errno = errno;
  if (g_restore_set && InForeground(g_restore.fd)) {
    ::tcsetattr(g_restore.fd, TCSANOW, &g_restore.settings);
  }
  // Stop by the default action of the signal itself, so that the shell
  // reports the job as stopped, then take the signal again.
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(sig, &stop, &ours);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  ::raise(sig);  // stops here; a process group that no shell watches does not stop
  ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
  ::sigaction(sig, &ours, nullptr);
  g_redraw = 1;
  errno = saved_errno;
}

extern "C" void NoteRedraw(int) { g_redraw = 1; }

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
  g_restore.out_fd = out_fd_;
  g_restore_set = 1;
  g_redraw = 0;
  // Job control's signals and the change of size wait for a read (see
  // NextByte); a read that they interrupt is not restarted, so that it
  // notices.
  sigset_t waiting;
  sigemptyset(&waiting);
  sigaddset(&waiting, SIGTSTP);
  sigaddset(&waiting, SIGCONT);
  sigaddset(&waiting, SIGWINCH);
  mask_set_ = ::sigprocmask(SIG_BLOCK, &waiting, &old_mask_) == 0;
  for (int i = 0; i < kEndingSignals; ++i) Install(i, RestoreAndDie, SA_RESETHAND);
  if (mask_set_) {
    Install(kStopIndex, RestoreAndStop, 0);
    Install(kContinueIndex, NoteRedraw, 0);
    Install(kResizeIndex, NoteRedraw, 0);
  }
}

TerminalConsole::~TerminalConsole() {
  Flush();
  SetMode(Mode::kAsFound);
  for (int i = 0; i < kSignalCount; ++i) {
    if (installed_[i]) ::sigaction(kSignals[i], &old_actions_[i], nullptr);
  }
  if (mask_set_) ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  g_restore_set = 0;
}

void TerminalConsole::Install(int i, void (*handler)(int), int flags) {
  struct sigaction old {};
  ::sigaction(kSignals[i], nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;  // a signal ignored at start stays ignored
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  installed_[i] = ::sigaction(kSignals[i], &action, &old_actions_[i]) == 0;
}

void TerminalConsole::SetMode(Mode mode) {
  if (!have_settings_ || mode == mode_) return;
  if (ApplyMode(mode)) mode_ = mode;
}

bool TerminalConsole::ApplyMode(Mode mode) {
  termios settings = saved_;
  if (mode == Mode::kKeys) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
  } else if (mode == Mode::kLines) {
    settings.c_lflag |= ICANON | ECHO;
  }
  while (::tcsetattr(in_fd_, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void TerminalConsole::Redraw() {
  g_redraw = 0;
  // Put in the background (bg), the program leaves the terminal alone; its
  // next read stops it until it is in the foreground again.
  if (!have_settings_ || !InForeground(in_fd_)) return;
  ApplyMode(mode_);
  WriteFull(out_fd_, screen_);
}

void TerminalConsole::Write(std::string_view text) {
  pending_.append(text);
  if (std::size_t clear = text.rfind(kClearScreen); clear != std::string_view::npos) {
    screen_.assign(text.substr(clear));
  } else {
    screen_.append(text);
  }
}

void TerminalConsole::Flush() {
  WriteFull(out_fd_, pending_);  // when the terminal is gone, the dialogue goes on unseen
  pending_.clear();
}

std::optional<unsigned char> TerminalConsole::NextByte(int timeout_ms) {
  const timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  while (true) {
    if (g_redraw) Redraw();
    // Job control's signals and the change of size are taken only while this
    // waits. In the background the read itself waits: the system stops the
    // program (SIGTTIN) until it is in the foreground again.
    if (timeout_ms >= 0 || !have_settings_ || InForeground(in_fd_)) {
      pollfd p{in_fd_, POLLIN, 0};
      int ready =
          ::ppoll(&p, 1, timeout_ms >= 0 ? &timeout : nullptr, mask_set_ ? &old_mask_ : nullptr);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::nullopt;
    }
    // One byte at a time, so that what is typed ahead stays with the terminal
    // and is read in the mode of the read that takes it.
    unsigned char byte;
    sigset_t normal_mask;
    if (mask_set_) ::sigprocmask(SIG_SETMASK, &old_mask_, &normal_mask);
    ssize_t n = ::read(in_fd_, &byte, 1);
    int read_errno = errno;
    if (mask_set_) ::sigprocmask(SIG_SETMASK, &normal_mask, nullptr);
    if (n < 0 && read_errno == EINTR) continue;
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
