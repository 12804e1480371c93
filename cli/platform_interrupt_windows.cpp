// cli/platform_interrupt_windows.cpp: Ctrl+C, Ctrl+Break and the console's
// close through a console control handler, the Windows counterpart of
// cli/interrupt.cpp's signal handlers. Ctrl+C reports SIGINT, the others
// SIGTERM. Windows has no SIGPIPE: a closed pipe already shows as a failed
// write.
#include <windows.h>

#include <csignal>

#include "cli/interrupt.h"

namespace gavrel::cli {
namespace {

// Set from the handler, which Windows runs on a thread of its own.
std::atomic<bool> interrupted{false};
std::atomic<int> interruptSignal{0};

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  // The first event sets the flag; the second goes to the default handler,
  // which ends the program at once.
  if (interrupted.exchange(true)) return FALSE;
  interruptSignal.store(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
  return TRUE;
}

}  // namespace

const std::atomic<bool>& InstallInterruptHandlers() {
  SetConsoleCtrlHandler(OnControl, TRUE);
  return interrupted;
}

int InterruptSignal() { return interruptSignal.load(); }

}  // namespace gavrel::cli
