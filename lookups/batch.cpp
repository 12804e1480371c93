// lookups/batch.cpp
#include "lookups/batch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "lookups/batch_tool.h"

namespace gavrel {
namespace {

using Clock = std::chrono::steady_clock;

// Holds one run's state. It keeps the inputs, options, callbacks and cancel flag by reference, so
// it must not outlive the RunBatch call that builds it. Its options are RunBatch's own copy, so
// rewiring their fetch settings leaves the caller's untouched.
class BatchRun {
 public:
  BatchRun(const std::vector<std::string>& inputs, BatchOptions& options,
           const BatchCallbacks& callbacks, const std::atomic<bool>& cancel)
      : inputs_(inputs),
        options_(options),
        callbacks_(callbacks),
        cancel_(cancel),
        pacer_(options.intervalSeconds, &cancel) {
    summary_.total = inputs.size();
    // The fetch layer and the pacer watch the same flag, so a cancel reaches both a request under
    // way and a wait.
    options_.fetch.cancel = &cancel_;
    // Sogou's cookies go from one search to the next within the run.
    if (options_.fetch.sogouCookies == nullptr) options_.fetch.sogouCookies = &sogouCookies_;
    // Every request first passes the pacer. The lambda holds this, so the run must stay in place
    // while Run fetches.
    options_.fetch.beforeRequest = [this](std::string_view address) {
      return pacer_.Wait(address);
    };
    pacer_.SetWaitNotice(
        [this](double seconds) { Tell(BatchProgress::Kind::kPacing, nullptr, seconds); });
    pacer_.SetTick([this] { Tell(BatchProgress::Kind::kTick, nullptr, 0); });
    // How often each input occurs, and how many distinct ones need a fetch.
    std::unordered_set<std::string_view> counted;
    // Example: for inputs a, b, a with a final earlier record for b, the counts are a=2 and b=1,
    // and toFetch_ is 1. b is carried, and a's second occurrence gets a copy.
    for (const std::string& input : inputs_) {
      ++occurrences_[input];
      if (counted.insert(input).second && !FinalEarlier(input)) ++toFetch_;
    }
  }

  BatchSummary Run() {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
      // The cancel came between inputs, so input i has no record of its own. Stop starts handing
      // back earlier records at i itself.
      if (cancel_.load()) {
        Stop(i, LookupStatus::kCancelled, false);
        return summary_;
      }
      BatchRecord record = RecordFor(i);
      // The status is read before the record is moved away, so the stop fields can still be
      // filled.
      const LookupStatus status = record.status;
      if (!Hand(std::move(record))) {
        summary_.refused = true;
        summary_.stopIndex = i;
        summary_.stopStatus = status;
        return summary_;
      }
      // The cancel came during this input, and its record was already handed out, so Stop starts
      // at i + 1.
      if (cancel_.load() || status == LookupStatus::kCancelled) {
        Stop(i, status == LookupStatus::kCancelled ? status : LookupStatus::kCancelled, true);
        return summary_;
      }
      if (IsBlock(status) && !options_.waitOnBlock) {
        summary_.blocked = true;
        Stop(i, status, true);
        return summary_;
      }
    }
    return summary_;
  }

 private:
  // A transient earlier record counts as none, so that input is fetched again.
  const BatchRecord* FinalEarlier(const std::string& input) const {
    const auto it = options_.earlier.find(input);
    if (it == options_.earlier.end() || IsTransient(it->second.status)) return nullptr;
    return &it->second;
  }

  // The record of input i: an earlier run's final one, the first
  // occurrence's, or a fresh one.
  BatchRecord RecordFor(std::size_t i) {
    const std::string& input = inputs_[i];
    BatchRecord record;
    auto left = occurrences_.find(input);
    if (const BatchRecord* earlier = FinalEarlier(input)) {
      record = *earlier;
      record.carried = true;
      ++summary_.carried;
    } else if (const auto it = kept_.find(input); it != kept_.end()) {
      record = it->second;
      record.repeated = true;
    } else {
      record = Fetch(input);
    }
    record.input = input;
    record.index = i;
    // A copy is kept for later occurrences only while some are left, so
    // memory does not grow with the batch.
    if (--left->second > 0) {
      // Only fresh fetches are stored. Example for a, a, a: the first is fetched and kept (2
      // left), the second gets a repeated copy (1 left), and the third copies it and erases both
      // entries.
      if (!record.repeated && !record.carried) kept_.insert_or_assign(input, record);
    } else {
      kept_.erase(input);
      occurrences_.erase(left);
    }
    return record;
  }

  // Runs the tool on input, with the retries and the block waits.
  BatchRecord Fetch(const std::string& input) {
    const auto start = Clock::now();
    BatchRecord record;
    int retried = 0;
    int blocks = 0;
    for (;;) {
      record = RunBatchTool(options_.tool, input, options_.fetch);
      pacer_.RequestEnded();
      if (cancel_.load()) break;
      double pause = -1;
      BatchProgress::Kind why = BatchProgress::Kind::kRetrying;
      if (record.status == LookupStatus::kNetworkFailure && retried < options_.retries) {
        // Example: with a 2 s pause and 2 retries, the waits are 2 s then 4 s, for three tries in
        // all.
        pause = options_.retryPauseSeconds * std::pow(2.0, retried);
        ++retried;
      } else if (IsBlock(record.status) && options_.waitOnBlock) {
        // With the defaults the waits are 15, 30, 60 and 120 minutes, then 180 minutes each time
        // after that.
        pause = std::min(options_.firstBlockWaitSeconds * std::pow(2.0, blocks),
                         options_.maxBlockWaitSeconds);
        ++blocks;
        why = BatchProgress::Kind::kBlockWait;
      }
      // The pause is still -1 when the status is neither a failure with retries left nor a block
      // being waited on. The record then stands.
      if (pause < 0) break;
      Tell(why, &record, pause);
      if (!pacer_.WaitFor(pause)) break;  // cancelled: the record stands
    }
    ++summary_.fetched;
    // The time includes the retry and block waits, so Tell's estimate grows with them.
    fetchTime_ += Clock::now() - start;
    return record;
  }

  // False when the caller wants no more.
  bool Hand(BatchRecord record) {
    // A refused record is not counted anywhere, not even in records.
    if (callbacks_.onRecord && !callbacks_.onRecord(record)) return false;
    ++summary_.records;
    if (record.status == LookupStatus::kOk) ++summary_.ok;
    if (IsTransient(record.status)) ++summary_.transient;
    if (record.status != LookupStatus::kOk) ++failed_;
    Tell(BatchProgress::Kind::kRecord, &record, 0);
    return true;
  }

  // Ends the run at input i (whose record was handed out when given): the
  // later inputs get their earlier records back.
  void Stop(std::size_t i, LookupStatus status, bool given) {
    // A block sets blocked before calling Stop, so only the other stops count as cancelled.
    summary_.cancelled = !summary_.blocked;
    summary_.stopIndex = i;
    summary_.stopStatus = status;
    // Only inputs with an earlier record get one here. The rest stay without a record and show up
    // in NotDone.
    for (std::size_t j = given ? i + 1 : i; j < inputs_.size(); ++j) {
      const auto it = options_.earlier.find(inputs_[j]);
      if (it == options_.earlier.end()) continue;
      BatchRecord record = it->second;
      record.input = inputs_[j];
      record.index = j;
      record.carried = true;
      ++summary_.carried;
      if (!Hand(std::move(record))) {
        summary_.refused = true;
        return;
      }
    }
  }

  void Tell(BatchProgress::Kind kind, const BatchRecord* record, double seconds) {
    if (!callbacks_.onProgress) return;
    BatchProgress p{.kind = kind, .record = record, .waitSeconds = seconds,
                    .done = summary_.records, .total = summary_.total, .failed = failed_};
    if (summary_.fetched > 0) {
      const double each =
          std::chrono::duration<double>(fetchTime_).count() / static_cast<double>(summary_.fetched);
      // Example: with toFetch_ 10 and 4 fetches taking 120 s, each is 30 s and secondsLeft is 180.
      // The clamp keeps the count left from wrapping below zero.
      const std::size_t left = toFetch_ > summary_.fetched ? toFetch_ - summary_.fetched : 0;
      p.secondsLeft = each * static_cast<double>(left);
    }
    callbacks_.onProgress(p);
  }

  const std::vector<std::string>& inputs_;
  BatchOptions& options_;
  const BatchCallbacks& callbacks_;
  const std::atomic<bool>& cancel_;
  Pacer pacer_;
  BatchSummary summary_;
  std::unordered_map<std::string, std::size_t> occurrences_;
  std::unordered_map<std::string, BatchRecord> kept_;
  Text sogouCookies_;
  std::size_t toFetch_ = 0;
  std::size_t failed_ = 0;
  Clock::duration fetchTime_{};
};

}  // namespace

BatchSummary RunBatch(const std::vector<std::string>& inputs, BatchOptions options,
                      const BatchCallbacks& callbacks, const std::atomic<bool>& cancel) {
  // The BatchRun is a temporary that lives only for Run. It rewires the by-value options copy,
  // apart from a cookie jar the caller supplied.
  return BatchRun(inputs, options, callbacks, cancel).Run();
}

}  // namespace gavrel
