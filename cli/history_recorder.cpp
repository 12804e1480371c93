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

// With enabled false, usable_ stays false, so Add and TakeKnown return at once and no warning is
// printed.
HistoryRecorder::HistoryRecorder(bool enabled, BatchTool tool) : tool_(tool) {
  if (!enabled) return;
  usable_ = store_.Open(history::DefaultHistoryPath());
  if (!usable_) Warn(HistoryStep::kOpen);
}

void HistoryRecorder::Warn(HistoryStep step) {
  if (warned_) return;
  Tell(HistoryProblemText(UserLanguage(), step, store_, history::DefaultHistoryPath()));
}

void HistoryRecorder::Tell(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  const std::string line = "gavrel-cli: " + Say(UserLanguage(), Message::kHistoryNotKept, {what}) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// Flush runs first, while the writer still runs. stopping_ is set under the mutex so the writer's
// wait sees it. joinable is false when no thread was started, either because Add was never called
// or because writing went inline.
HistoryRecorder::~HistoryRecorder() {
  Flush();
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  toWriter_.notify_one();
  writer_.join();
}

void HistoryRecorder::Add(const BatchRecord& record) {
  if (!usable_ || record.repeated || record.carried) return;
  history::LookupRecord kept = history::HistoryRecordOf(tool_, record, NowSeconds());
  // The writer starts with the first record kept. If no thread can be made, inline_ turns every
  // later Add into a direct, synchronous write.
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
  // This is the back-pressure: with 128 records waiting, Add blocks until the writer takes them.
  toCaller_.wait(lock, [this] { return pending_.size() < kMostPending; });
  pending_.push_back(std::move(kept));
  // The writer waits for the first record, then for a group to fill.
  const bool wake = pending_.size() == 1 || pending_.size() == kGroup;
  // A failure worded by the writer is taken under the lock and told after unlocking, on this
  // thread.
  std::string failure = std::exchange(writeFailure_, std::string());
  lock.unlock();
  if (wake) toWriter_.notify_one();
  if (!failure.empty()) Tell(failure);
}

void HistoryRecorder::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // flushing_ ends the writer's timed wait at once, so the pending records are written without
  // waiting out kGroupTime.
  flushing_ = true;
  toWriter_.notify_one();
  WaitWritten(lock);
  flushing_ = false;
}

void HistoryRecorder::WaitWritten(std::unique_lock<std::mutex>& lock) {
  toCaller_.wait(lock, [this] { return pending_.empty() && !writing_; });
  if (!writeFailure_.empty()) Tell(std::exchange(writeFailure_, std::string()));
}

void HistoryRecorder::WriteAll() {
  std::vector<history::LookupRecord> taken;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    toWriter_.wait(lock, [this] { return !pending_.empty() || stopping_; });
    toWriter_.wait_for(lock, kGroupTime,
                       [this] { return pending_.size() >= kGroup || stopping_ || flushing_; });
    // pending_ is empty here only when stopping_ woke the writer, since the first wait needs
    // either a record or stopping_.
    if (pending_.empty()) return;  // stopping, nothing left
    taken.clear();
    taken.swap(pending_);
    // writing_ keeps Flush waiting while the taken records are written outside the lock.
    writing_ = true;
    lock.unlock();
    toCaller_.notify_all();  // room for Add again
    const bool written = store_.RecordAll(taken);
    lock.lock();
    writing_ = false;
    if (!written && writeFailure_.empty()) {
      // Worded here, where the store may be read; told by the caller's thread.
      writeFailure_ = HistoryProblemText(UserLanguage(), HistoryStep::kWrite, store_,
                                         history::DefaultHistoryPath());
    }
    toCaller_.notify_all();
  }
}

std::size_t HistoryRecorder::TakeKnown(const std::vector<std::string>& inputs, int days,
                                       std::unordered_map<std::string, BatchRecord>& earlier) {
  if (!usable_) return 0;
  // The cutoff is days in seconds before now: 7 days is 604800 seconds, so only records checked
  // since then count.
  const std::int64_t notBefore = NowSeconds() - static_cast<std::int64_t>(days) * 86400;
  std::size_t taken = 0;
  for (const std::string& input : inputs) {
    const auto it = earlier.find(input);
    // An input that earlier already holds with a final record, such as one from a resumed file,
    // keeps that record; an input with a transient record is looked up in the history and may have
    // it replaced.
    if (it != earlier.end() && !IsTransient(it->second.status)) continue;
    const auto known = store_.Known(std::string(history::HistoryToolName(tool_)), input,
                                    history::FinalStatusNames(), notBefore);
    if (!known) {
      // No record and no error means nothing recent was found; only an actual store error is
      // warned about.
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
