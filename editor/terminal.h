// The console on a terminal. Keys are read in non-canonical mode without echo,
// so a menu acts on a key press without Enter; a whole escape sequence (a
// cursor or function key) is one key. Lines are read in canonical mode with
// echo, so the terminal's own line editing works.
//
// The terminal's settings, as found at the start, are restored when the
// console goes away, and also on SIGINT, SIGQUIT, SIGTERM and SIGHUP, after which
// kEndColors follows the restored settings (the dialogue did not get to write
// it), standard error gets "vexalcfg: nothing saved" and the program dies of
// the signal as it would have without the console.
//
// Job control: on SIGTSTP (Ctrl-Z) the settings are restored before the
// program stops, so the shell gets its terminal back as it was. When the
// program goes on (SIGCONT, after fg, or after any stop) while it waits for a
// key or a line, it sets its mode again and draws the current screen again:
// everything written since the last clear-screen sequence. So it does when
// the terminal changes its size (SIGWINCH), which may have cut the screen off
// or scrolled it. These signals are blocked except while a read waits, so they
// are only ever taken there.
#pragma once

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>

#include "editor/console.h"

namespace vexal {

class TerminalConsole : public Console {
 public:
  /// Takes over the terminal on `in_fd` (its settings are saved here and left
  /// unchanged until the first read); output goes to `out_fd`. Only one
  /// TerminalConsole may exist at a time.
  TerminalConsole(int in_fd, int out_fd);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Write(std::string_view text) override;
  void Flush() override;

 protected:
  // The terminal's mode is set before the prompt is shown, so that nothing
  // typed after it is seen is echoed or held back for a line end.
  void PrepareKeyRead() override { SetMode(Mode::kKeys); }
  void PrepareLineRead() override { SetMode(Mode::kLines); }
  Key DoReadKey() override;
  std::optional<std::string> DoReadLine() override;

 private:
  enum class Mode { kAsFound, kKeys, kLines };

  void SetMode(Mode mode);
  /// Puts `mode` on the terminal, whatever the terminal has now.
  bool ApplyMode(Mode mode);
  /// After the program went on from a stop, or the terminal changed its
  /// size: when it has the terminal, the mode of the read that waits and the
  /// current screen once more.
  void Redraw();
  /// Installs the handler of kSignals[i], unless the signal was ignored at start.
  void Install(int i, void (*handler)(int), int flags);
  /// The next byte; with `timeout_ms` >= 0, nullopt when none comes in time.
  std::optional<unsigned char> NextByte(int timeout_ms = -1);
  /// Reads the rest of an escape sequence whose ESC has been read.
  void SkipEscapeSequence();

  int in_fd_;
  int out_fd_;
  bool have_settings_ = false;
  termios saved_{};
  Mode mode_ = Mode::kAsFound;
  // SIGINT, SIGQUIT, SIGTERM, SIGHUP, then SIGTSTP, SIGCONT and SIGWINCH
  static constexpr int kSignalCount = 7;
  struct sigaction old_actions_[kSignalCount] = {};
  bool installed_[kSignalCount] = {};
  sigset_t old_mask_{};  // the signal mask as found; in force while a read waits
  bool mask_set_ = false;
  std::string pending_;
  std::string screen_;  // what was written since the last clear-screen sequence
};

}  // namespace vexal
