// cli/interrupt.cpp
#include "cli/interrupt.h"

#include <signal.h>

namespace gavrel::cli {
namespace {

// Set from the signal handler: lock-free atomics are safe to store there.
std::atomic<bool> interrupted{false};
std::atomic<int> interruptSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  interruptSignal.store(signal);
  interrupted.store(true);
}

}  // namespace

const std::atomic<bool>& InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The first signal sets the flag; the handler then goes back to the
  // default, so a second one ends the program. A write the signal
  // interrupts is carried on, not failed.
  action.sa_flags = SA_RESETHAND | SA_RESTART;  // an interrupted write goes on
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  return interrupted;
}

int InterruptSignal() { return interruptSignal.load(); }

}  // namespace gavrel::cli
