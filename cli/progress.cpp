// cli/progress.cpp
#include "cli/progress.h"

#include <cmath>

#include "cli/messages.h"
#include "cli/terminal_width.h"

namespace gavrel::cli {

std::string ClockText(double seconds) {
  const long long whole = seconds > 0 ? std::llround(seconds) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                whole % 60);
  return text;
}

Progress::Progress(bool enabled, std::size_t total, std::FILE* stream, Language language)
    : enabled_(enabled),
      total_(total),
      stream_(stream),
      language_(language),
      start_(std::chrono::steady_clock::now()) {
  if (!enabled_) return;
  timer_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
      if (!paused_) DrawLocked();
    }
  });
}

Progress::~Progress() {
  if (!timer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  timer_.join();
}

void Progress::Show(std::size_t done, std::size_t failed) {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  done_ = done;
  failed_ = failed;
  paused_ = false;
  DrawLocked();
}

void Progress::Redraw() {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  paused_ = false;
  DrawLocked();
}

std::string Progress::Fit(std::string line, std::size_t width) {
  // One column stays free: a line that fills the last column makes some
  // terminals wrap at once. A character of three or four UTF-8 bytes (the
  // Chinese ones) is taken to fill two columns, any other one.
  if (width <= 1) return line;
  std::size_t columns = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t bytes = 1;
    if (lead >= 0xF0) {
      bytes = 4;
    } else if (lead >= 0xE0) {
      bytes = 3;
    } else if (lead >= 0xC0) {
      bytes = 2;
    }
    const std::size_t wide = bytes >= 3 ? 2 : 1;
    if (columns + wide > width - 1) break;
    columns += wide;
    i += bytes;
  }
  if (i < line.size()) line.resize(i);
  return line;
}

void Progress::DrawLocked() {
  const double spent =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string line = Say(language_, Message::kProgress,
                         {std::to_string(done_), std::to_string(total_), std::to_string(failed_),
                          ClockText(spent)});
  if (done_ > 0 && done_ < total_) {
    const double left = spent / static_cast<double>(done_) * static_cast<double>(total_ - done_);
    line += Say(language_, Message::kProgressLeft, {ClockText(left)});
  }
  line = Fit(std::move(line), TerminalWidth(stream_));
  // Carriage return, the line, then erase to its end (what an older,
  // longer line left behind).
  std::fprintf(stream_, "\r%s\x1b[K", line.c_str());
  std::fflush(stream_);
  drawn_ = true;
}

void Progress::Clear() {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  paused_ = true;
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace gavrel::cli
