// http/pump.h
//
// The hooks through which the request engine lets the window breathe. The
// window installs two functions; without a window neither is installed and
// both calls do nothing.
//   - the message pump: handles every user-interface event already queued
//     and returns. The engine calls PumpMessages at its pump points (once
//     the response's header block is read, after the charset stage, before
//     returning; see http/http.h).
//   - the wait pump: repaints and handles timers but holds user input back.
//     The engine calls PumpWhileWaiting about every 50 ms while it waits on
//     the network, so the window never freezes yet no click runs mid-wait.
// Example: SetMessagePump([] { QCoreApplication::processEvents(); });
//
// Threads: a hook belongs to the thread that installed it. PumpMessages and
// PumpWhileWaiting run the hook only when called on that thread, so a
// WebVisit on a worker thread never runs the window's event loop; on any
// other thread they do nothing. Installing, removing and running may happen
// on any thread at any time: the hooks are guarded by a lock, which is not
// held while a hook runs (a hook may install another or run a nested
// WebVisit). Installing from a thread makes that thread the hook's owner.
#pragma once

#include <functional>

namespace gavrel {

using MessagePump = std::function<void()>;

// Installs pump for the calling thread (an empty function removes it).
// Returns the one it replaces, whichever thread installed that.
MessagePump SetMessagePump(MessagePump pump);
// Runs the installed message pump, if any and if it was installed on this
// thread.
void PumpMessages();

// Installs the wait pump for the calling thread (an empty function removes
// it). Returns the old one.
MessagePump SetWaitPump(MessagePump pump);
// Runs the installed wait pump, if any and if it was installed on this
// thread.
void PumpWhileWaiting();

}  // namespace gavrel
