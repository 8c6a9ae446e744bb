#include "editor/signal_notice.h"

#include <unistd.h>

#include <iterator>

#include "editor/created_file.h"
#include "editor/editor.h"

namespace vexal {
namespace {

constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void SayNothingSavedAndDie(int sig) {
  ssize_t ignored = ::write(STDERR_FILENO, kNothingSaved.data(), kNothingSaved.size());
  (void)ignored;
  RemoveCreatedFileOnSignal();
  // SA_RESETHAND has put back the default action; it takes effect once this
  // handler returns and the signal, raised again, is unblocked.
  ::raise(sig);
}

}  // namespace

NothingSavedOnSignal::NothingSavedOnSignal() {
  static_assert(std::size(kSignals) == kSignalCount);
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction old {};
    ::sigaction(kSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = SayNothingSavedAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    installed_[i] = ::sigaction(kSignals[i], &action, &old_actions_[i]) == 0;
  }
}

NothingSavedOnSignal::~NothingSavedOnSignal() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (installed_[i]) ::sigaction(kSignals[i], &old_actions_[i], nullptr);
  }
}

}  // namespace vexal
