// For an editor whose console is a pipe: when SIGINT, SIGQUIT, SIGTERM or
// SIGHUP ends it, standard error gets "vexalcfg: nothing saved" and the
// program then dies of the signal as it would have without this. (On a
// terminal, TerminalConsole's own handlers say the same after putting the
// terminal's settings back.) A signal ignored at the start stays ignored.
#pragma once

#include <signal.h>

namespace vexal {

class NothingSavedOnSignal {
 public:
  /// Installs the handlers; the destructor puts the old actions back.
  NothingSavedOnSignal();
  ~NothingSavedOnSignal();
  NothingSavedOnSignal(const NothingSavedOnSignal&) = delete;
  NothingSavedOnSignal& operator=(const NothingSavedOnSignal&) = delete;

 private:
  static constexpr int kSignalCount = 4;
  struct sigaction old_actions_[kSignalCount] = {};
  bool installed_[kSignalCount] = {};
};

}  // namespace vexal
