// cli/progress.h
//
// The progress line on standard error: done/total, failures, time spent and
// an estimate of the time left, redrawn in place, and once a second by a
// timer of its own, so that the clock keeps going during a slow request. The
// line is cut to the terminal's width (a wrapped line could not be redrawn
// in place). Shown only when enabled (standard error is a terminal and -q
// was not given); otherwise every call does nothing.
// Example:
//   Progress progress(isatty(2) && !quiet, 1000);
//   progress.Show(12, 2);   // "12/1000 done, 2 failed, 0:00:24 spent, about 0:32:10 left"
//   progress.Clear();       // before writing records to the same terminal
//
// Thread rule: one thread calls its members; the timer runs on a thread of
// its own, and the members take a lock against it. After Clear the timer
// draws nothing until Show or Redraw, so that what is written meanwhile is
// not mixed with the line.
#pragma once

#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "text/user_language.h"

namespace gavrel::cli {

class Progress {
 public:
  Progress(bool enabled, std::size_t total, std::FILE* stream = stderr,
           Language language = Language::kEnglish);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Draws the line for this state (remembered for Redraw).
  void Show(std::size_t done, std::size_t failed);
  // Draws the last state again with the time now.
  void Redraw();
  // The line (UTF-8), shortened to fewer than width columns (0: as it
  // is): cut between characters, a Chinese character taking two columns.
  static std::string Fit(std::string line, std::size_t width);
  // Takes the line off the screen.
  void Clear();
  [[nodiscard]] bool Enabled() const { return enabled_; }

 private:
  void DrawLocked();

  bool enabled_;
  std::size_t total_;
  std::FILE* stream_;
  Language language_;
  std::chrono::steady_clock::time_point start_;
  std::size_t done_ = 0, failed_ = 0;
  bool drawn_ = false;
  bool paused_ = true;  // after Clear, until Show or Redraw
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread timer_;
};

// Seconds as "H:MM:SS": 3725 -> "1:02:05".
[[nodiscard]] std::string ClockText(double seconds);

}  // namespace gavrel::cli
