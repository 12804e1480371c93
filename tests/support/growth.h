// tests/support/growth.h
//
// Whether a job's cost grows in proportion to its size: the job runs at size
// n and at size 4n, a few times each in turn, and the best time of each size
// gives the ratio. Work in proportion to the size gives about 4, work that
// grows with the square of it about 16; tests ask for less than
// kLinearGrowthLimit. Taking the best of the runs and comparing two sizes on
// the same machine at the same moment keeps a busy machine or a sanitizer
// build from failing the check, and no figure in seconds is involved.
// Example:
//   const double ratio = GrowthOf([](std::size_t n) {
//     const std::string text(n, 'a');          // not timed
//     return TimeOf([&] { Search(text); });    // timed
//   }, 1 << 20);
//   EXPECT_LT(ratio, kLinearGrowthLimit);
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>

namespace gavrel::testing {

inline constexpr double kLinearGrowthLimit = 9.0;

// How long run() took, in seconds.
template <typename Run>
[[nodiscard]] double TimeOf(Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// job(size) does the work of that size and returns the seconds of its timed
// part (TimeOf around the part that matters). Gives best(4n) / best(n).
template <typename Job>
[[nodiscard]] double GrowthOf(Job&& job, std::size_t n, int runs = 3) {
  double small = std::numeric_limits<double>::max();
  double large = std::numeric_limits<double>::max();
  for (int i = 0; i < runs; ++i) {
    small = std::min(small, static_cast<double>(job(n)));
    large = std::min(large, static_cast<double>(job(4 * n)));
  }
  return large / std::max(small, 1e-9);
}

}  // namespace gavrel::testing
