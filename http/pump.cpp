// http/pump.cpp
//
// The two hooks the window installs, each with the thread that installed it.
// A hook is copied under the lock and run outside it, so a pump that
// installs another pump (or a nested WebVisit that pumps) never runs a
// function that is being replaced under it, and never deadlocks.
#include "http/pump.h"

#include <mutex>
#include <thread>
#include <utility>

namespace gavrel {
namespace {

struct Hook {
  std::mutex mutex;
  MessagePump pump;
  std::thread::id owner;
};

Hook& MessageHook() {
  static Hook hook;
  return hook;
}

Hook& WaitHook() {
  static Hook hook;
  return hook;
}

MessagePump Install(Hook& hook, MessagePump pump) {
  std::lock_guard lock(hook.mutex);
  hook.owner = pump ? std::this_thread::get_id() : std::thread::id();
  return std::exchange(hook.pump, std::move(pump));
}

void RunHook(Hook& hook) {
  MessagePump copy;
  {
    std::lock_guard lock(hook.mutex);
    if (!hook.pump || hook.owner != std::this_thread::get_id()) return;
    copy = hook.pump;
  }
  copy();
}

}  // namespace

MessagePump SetMessagePump(MessagePump pump) { return Install(MessageHook(), std::move(pump)); }

void PumpMessages() { RunHook(MessageHook()); }

MessagePump SetWaitPump(MessagePump pump) { return Install(WaitHook(), std::move(pump)); }

void PumpWhileWaiting() { RunHook(WaitHook()); }

}  // namespace gavrel
