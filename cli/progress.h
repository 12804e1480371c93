// cli/progress.h
//
// The progress line on standard error: done/total, failures, time spent and
// an estimate of the time left, redrawn in place. Shown only when enabled
// (standard error is a terminal and -q was not given); otherwise every call
// does nothing.
// Example:
//   Progress progress(isatty(2) && !quiet, 1000);
//   progress.Show(12, 2);   // "12/1000 done, 2 failed, 0:00:24 spent, about 0:32:10 left"
//   progress.Clear();       // before writing records to the same terminal
//
// Thread rule: one thread uses it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace gavrel::cli {

class Progress {
 public:
  Progress(bool enabled, std::size_t total, std::FILE* stream = stderr);

  // Draws the line for this state (remembered for Redraw).
  void Show(std::size_t done, std::size_t failed);
  // Draws the last state again with the time now.
  void Redraw();
  // Takes the line off the screen.
  void Clear();
  [[nodiscard]] bool Enabled() const { return enabled_; }

 private:
  bool enabled_;
  std::size_t total_;
  std::FILE* stream_;
  std::chrono::steady_clock::time_point start_;
  std::size_t done_ = 0, failed_ = 0;
  bool drawn_ = false;
};

// Seconds as "H:MM:SS": 3725 -> "1:02:05".
[[nodiscard]] std::string ClockText(double seconds);

}  // namespace gavrel::cli
