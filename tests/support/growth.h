// tests/support/growth.h
//
// Whether a job's cost grows in proportion to its size: the job runs at size
// n and at size 4n, a few times each in turn, and the best time of each size
// gives the ratio. Work in proportion to the size gives about 4, work that
// grows with the square of it about 16; tests ask for less than
// kLinearGrowthLimit. The time is the calling thread's processor time, which
// other work on a busy machine does not add to; taking the best of the runs
// and comparing two sizes at the same moment keeps what is left of the noise
// (and a sanitizer build) from failing the check, and no figure in seconds is
// involved.
// Example:
//   const double ratio = GrowthOf([](std::size_t n) {
//     const std::string text(n, 'a');          // not timed
//     return TimeOf([&] { Search(text); });    // timed
//   }, 1 << 20);
//   EXPECT_LT(ratio, kLinearGrowthLimit);
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>

namespace gavrel::testing {

inline constexpr double kLinearGrowthLimit = 9.0;

// The calling thread's processor time so far, in seconds (wall time where
// the platform has no fine per-thread clock).
[[nodiscard]] inline double ThreadSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(_WIN32)  // Windows' ticks by 10-16 ms
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
#endif
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long run() took on the clock, in seconds: for a job whose work runs on
// another thread (a tool's worker), which this thread's processor time does
// not see.
template <typename Run>
[[nodiscard]] double WallTimeOf(Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How much processor time run() took on this thread, in seconds.
template <typename Run>
[[nodiscard]] double TimeOf(Run&& run) {
  const double start = ThreadSeconds();
  run();
  return ThreadSeconds() - start;
}

// job(size) does the work of that size and returns the seconds of its timed
// part (TimeOf around the part that matters). Gives best(4n) / best(n).
template <typename Job>
[[nodiscard]] double GrowthOf(Job&& job, std::size_t n, int runs = 5) {
  double small = std::numeric_limits<double>::max();
  double large = std::numeric_limits<double>::max();
  for (int i = 0; i < runs; ++i) {
    small = std::min(small, static_cast<double>(job(n)));
    large = std::min(large, static_cast<double>(job(4 * n)));
  }
  return large / std::max(small, 1e-9);
}

}  // namespace gavrel::testing
