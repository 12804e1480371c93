// lookups/batch_pacer.h
//
// Polite pacing for batches: before each request, waits until at least the
// interval has passed since the previous request to the same host ended,
// plus a random extra of up to a fifth of the interval, so that a long batch
// does not beat a regular rhythm. Counting from the end (not the start) of
// the previous request keeps the gap the server sees at least the interval,
// however long a connection or an answer took. Requests to other hosts do
// not wait for each other. Every wait ends early, answering false, as soon
// as the cancel flag is set (seen within 50 ms).
// Example:
//   Pacer pacer(5.0, &cancel);
//   settings.beforeRequest = [&](std::string_view a) { return pacer.Wait(a); };
//
// Thread rule: one thread calls Wait, RequestEnded and WaitFor; the cancel
// flag may be set from any thread or a signal handler.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gavrel {

// The least seconds between two requests to one host unless the user says
// otherwise: the service blocks faster batches.
inline constexpr double kDefaultBatchIntervalSeconds = 5.0;

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  // intervalSeconds 0 or less: no waiting at all. cancel may be nullptr.
  Pacer(double intervalSeconds, const std::atomic<bool>* cancel);

  // Waits as needed before a request to address. False when cancelled
  // (before or during the wait). Requests run one after another, so a call
  // also marks the previous request as ended.
  [[nodiscard]] bool Wait(std::string_view address);

  // The request that the last Wait let through has ended (call after each
  // tool run, so that the end of its last request counts, not the next
  // call's start).
  void RequestEnded();

  // Waits seconds (cut short by the cancel flag: false), telling the notice
  // first and running the tick about once a second.
  [[nodiscard]] bool WaitFor(double seconds);

  // Runs once as each wait begins, with its length in seconds.
  void SetWaitNotice(std::function<void(double seconds)> notice) { notice_ = std::move(notice); }
  // Runs about once a second while a wait lasts (for a progress line).
  void SetTick(std::function<void()> tick) { tick_ = std::move(tick); }

 private:
  bool WaitUntil(Clock::time_point until);

  double interval_;
  const std::atomic<bool>* cancel_;
  std::unordered_map<std::string, Clock::time_point> lastEnd_;
  std::string running_;  // host of the request let through and not yet ended
  std::mt19937_64 random_;
  std::function<void(double)> notice_;
  std::function<void()> tick_;
};

// The host (and port, when given) of an address, lower-cased:
// "https://MP.weixin.qq.com:443/s/x" -> "mp.weixin.qq.com:443". An address
// without "://" is its own host up to the first "/".
[[nodiscard]] std::string HostOf(std::string_view address);

}  // namespace gavrel
