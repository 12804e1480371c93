// cli/interrupt.h
//
// Ctrl+C and termination requests as a flag: the one platform hook of the
// program. After InstallInterruptHandlers, SIGINT or SIGTERM sets the flag
// (the batch then finishes the record at hand, writes it and stops); the
// same signal a second time ends the program at once, as its default
// action does. SIGPIPE is ignored, so that a closed pipe shows as a failed write
// with its reason instead of a silent death.
// Example:
//   const std::atomic<bool>& stop = InstallInterruptHandlers();
//   settings.cancel = &stop;
//
// Thread rule: install once, from the main thread; the flag may be read from
// any thread.
#pragma once

#include <atomic>

namespace gavrel::cli {

const std::atomic<bool>& InstallInterruptHandlers();

// The signal that set the flag (SIGINT or SIGTERM), or 0.
[[nodiscard]] int InterruptSignal();

}  // namespace gavrel::cli
