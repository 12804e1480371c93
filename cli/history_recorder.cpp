// cli/history_recorder.cpp
#include "cli/history_recorder.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "cli/messages.h"
#include "cli/wall_clock.h"
#include "history/batch_history.h"
#include "history/data_folder.h"

namespace gavrel::cli {

HistoryRecorder::HistoryRecorder(bool enabled, BatchTool tool) : tool_(tool) {
  if (!enabled) return;
  usable_ = store_.Open(history::DefaultHistoryPath());
  if (!usable_) Warn(HistoryStep::kOpen);
}

void HistoryRecorder::Warn(HistoryStep step) {
  if (warned_) return;
  warned_ = true;
  const Language l = UserLanguage();
  const std::string what = HistoryProblemText(l, step, store_, history::DefaultHistoryPath());
  std::fputs(("gavrel-cli: " + Say(l, Message::kHistoryNotKept, {what}) + "\n").c_str(), stderr);
  std::fflush(stderr);
}

HistoryRecorder::~HistoryRecorder() {
  Flush();
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void HistoryRecorder::Add(const BatchRecord& record) {
  if (!usable_ || record.repeated || record.carried) return;
  history::LookupRecord kept = history::HistoryRecordOf(tool_, record, NowSeconds());
  if (!writer_.joinable() && !inline_) {
    try {
      writer_ = std::thread([this] { WriteAll(); });
    } catch (const std::system_error&) {
      inline_ = true;  // no thread to be had: written here, as it comes
    }
  }
  if (inline_) {
    if (!store_.Record(kept)) Warn(HistoryStep::kWrite);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  WaitWritten(lock);
  pending_ = std::move(kept);
  lock.unlock();
  changed_.notify_all();
}

void HistoryRecorder::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitWritten(lock);
}

void HistoryRecorder::WaitWritten(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !pending_ && !writing_; });
  if (!failed_) return;
  failed_ = false;
  // The writing thread is idle: the store still holds the failure.
  Warn(HistoryStep::kWrite);
}

void HistoryRecorder::WriteAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_.has_value() || stopping_; });
    if (!pending_) return;  // stopping, nothing left
    history::LookupRecord kept = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    const bool written = store_.Record(kept);
    lock.lock();
    writing_ = false;
    failed_ = failed_ || !written;
    changed_.notify_all();
  }
}

std::size_t HistoryRecorder::TakeKnown(const std::vector<std::string>& inputs, int days,
                                       std::unordered_map<std::string, BatchRecord>& earlier) {
  if (!usable_) return 0;
  const std::int64_t notBefore = NowSeconds() - static_cast<std::int64_t>(days) * 86400;
  std::size_t taken = 0;
  for (const std::string& input : inputs) {
    const auto it = earlier.find(input);
    if (it != earlier.end() && !IsTransient(it->second.status)) continue;
    const auto known = store_.Known(std::string(history::HistoryToolName(tool_)), input,
                                    history::FinalStatusNames(), notBefore);
    if (!known) {
      if (!store_.Error().empty()) Warn(HistoryStep::kRead);
      continue;
    }
    if (auto record = history::BatchRecordOf(tool_, *known)) {
      earlier[input] = std::move(*record);
      ++taken;
    }
  }
  return taken;
}

}  // namespace gavrel::cli
