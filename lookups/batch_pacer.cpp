// lookups/batch_pacer.cpp
#include "lookups/batch_pacer.h"

#include <algorithm>
#include <thread>

namespace gavrel {
namespace {

// The wait is cut into slices so a cancel is seen within one.
constexpr auto kSlice = std::chrono::milliseconds(50);

}  // namespace

std::string HostOf(std::string_view address) {
  const auto scheme = address.find("://");
  if (scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
  // The path is cut off before the "@" search, so an "@" inside a path or query is never taken for
  // user information.
  address = address.substr(0, address.find_first_of("/?#"));
  // User information before an "@" is no part of the host.
  if (const auto at = address.rfind('@'); at != std::string_view::npos) {
    address.remove_prefix(at + 1);
  }
  std::string host(address);
  // Bytes outside A–Z, including every byte of a multi-byte UTF-8 character, pass through
  // unchanged.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return host;
}

Pacer::Pacer(double intervalSeconds, const std::atomic<bool>* cancel)
    : interval_(std::max(0.0, intervalSeconds)), cancel_(cancel), random_(std::random_device{}()) {}

// running_ is cleared after stamping, so a second call without a Wait between leaves the recorded
// end time where it was.
void Pacer::RequestEnded() {
  if (running_.empty()) return;
  lastEnd_[running_] = Clock::now();
  running_.clear();
}

// The notice fires only when there is time left to wait. Sleep runs in slices, with the cancel
// flag checked before each one, and the tick fires each time a further whole second has passed
// since the wait began.
bool Pacer::WaitUntil(Clock::time_point until) {
  auto cancelled = [&] { return cancel_ != nullptr && cancel_->load(); };
  const auto now = Clock::now();
  if (now < until && notice_) notice_(std::chrono::duration<double>(until - now).count());
  auto nextTick = now + std::chrono::seconds(1);
  while (Clock::now() < until) {
    if (cancelled()) return false;
    // The last slice is shortened to what is left: with 120 ms to go, the sleeps are 50, 50 and 20
    // ms.
    std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, until - Clock::now()));
    if (tick_ && Clock::now() >= nextTick) {
      tick_();
      nextTick += std::chrono::seconds(1);
    }
  }
  // The flag is checked again here, so a cancel set during the final slice still answers false.
  return !cancelled();
}

// A negative length is clamped to zero, which makes WaitUntil return at once without a notice.
bool Pacer::WaitFor(double seconds) {
  const auto length = std::chrono::duration<double>(std::max(0.0, seconds));
  return WaitUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(length));
}

// The first request to a host never waits. After that, the target is the host's last end plus
// interval plus a uniform extra in [0, interval/5), so an interval of 5 gives a gap of 5 to 6 s. A
// target already in the past returns at once.
bool Pacer::Wait(std::string_view address) {
  RequestEnded();
  if (cancel_ != nullptr && cancel_->load()) return false;
  const std::string host = HostOf(address);
  if (interval_ > 0) {
    if (const auto it = lastEnd_.find(host); it != lastEnd_.end()) {
      std::uniform_real_distribution<double> extra(0.0, interval_ / 5);
      const auto gap = std::chrono::duration<double>(interval_ + extra(random_));
      if (!WaitUntil(it->second + std::chrono::duration_cast<Clock::duration>(gap))) return false;
    }
  }
  if (cancel_ != nullptr && cancel_->load()) return false;
  // Remembering the host lets the next RequestEnded or Wait stamp this request's end under it.
  running_ = host;
  return true;
}

}  // namespace gavrel
