// lookups/batch.h
//
// The batch engine: many inputs through one tool, with the rules every
// caller shares (the command-line program's three commands and the window's
// batch tools):
//  - inputs in their order, a record for each handed out as soon as it is
//    ready (onRecord), in input order;
//  - the same input twice is fetched once: a later occurrence gets a copy of
//    the first one's record (repeated);
//  - requests paced per host (lookups/batch_pacer.h; default 5 s plus up to
//    a fifth at random, counted from the end of the previous request);
//  - a network failure retried up to `retries` times after a short pause
//    that doubles, before the input is given up with its failure;
//  - a block (verification wall, "too frequent", Sogou's anti-spider page)
//    stops the run after handing out the record that met it; with
//    waitOnBlock the engine waits instead (firstBlockWait, doubling while
//    still blocked, capped at maxBlockWait) and asks for the same input
//    again;
//  - the cancel flag ends the run at any point (a pacing or block wait, a
//    request under way) within a quarter of a second; the input under way
//    then gets a record with status kCancelled, and no later input is asked
//    for;
//  - Sogou's cookies carried from one search to the next, as a browser
//    carries them (the fetch settings' jar, or one of the run's own);
//  - records of an earlier run (earlier, by input): a final one (not
//    IsTransient) is handed out again as it stands, unfetched (carried);
//    an input whose earlier record is transient is fetched again. When the
//    run stops early, every later input that has an earlier record gets it
//    back (carried), so that nothing an earlier run found is lost.
// A record's status says whether its input is done (final) or may be asked
// for again (IsTransient: network failure, system error, block, cancel).
//
// Example:
//   BatchOptions options{.tool = BatchTool::kResolve};
//   BatchSummary s = RunBatch(inputs, options,
//       {.onRecord = [&](const BatchRecord& r) { Write(r); }}, cancel);
//   if (!s.AllOk()) ...
//
// Thread rule: RunBatch runs wholly on the calling thread and calls the
// callbacks there; only the cancel flag may be set from elsewhere (or from
// a signal handler). The options' fetch settings (and their session) serve
// this run alone while it lasts.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lookups/batch_pacer.h"
#include "lookups/batch_record.h"
#include "lookups/fetch.h"
#include "lookups/status.h"

namespace gavrel {

struct BatchOptions {
  BatchTool tool = BatchTool::kArticle;
  // The network settings of every fetch. Their cancel and beforeRequest are
  // the engine's own (the run's cancel flag, the pacer).
  FetchSettings fetch{};
  double intervalSeconds = kDefaultBatchIntervalSeconds;  // 0: no pacing
  int retries = 2;                  // more tries after a network failure
  double retryPauseSeconds = 2.0;   // before the first of them; doubles
  bool waitOnBlock = false;
  double firstBlockWaitSeconds = 15 * 60.0;
  double maxBlockWaitSeconds = 3 * 3600.0;
  // The latest record of each input from an earlier run of the same tool.
  std::unordered_map<std::string, BatchRecord> earlier{};
};

// What a window's or a terminal's progress display needs to know.
struct BatchProgress {
  enum class Kind {
    kRecord,      // a record was handed out (record)
    kPacing,      // waiting waitSeconds before the next request
    kRetrying,    // a network failure: waiting waitSeconds, then trying again
    kBlockWait,   // blocked: waiting waitSeconds, then trying again
    kTick,        // about once a second during a wait
  };
  Kind kind = Kind::kRecord;
  const BatchRecord* record = nullptr;  // kRecord, kRetrying and kBlockWait: the record at hand
  double waitSeconds = 0;               // the waits: their length
  std::size_t done = 0;                 // inputs with a record so far
  std::size_t total = 0;                // inputs of the run
  std::size_t failed = 0;               // records so far whose status is not ok
  // Seconds the run will still take, from the time each fetch took so far;
  // nullopt until one fetch has ended (0 when nothing is left to fetch).
  std::optional<double> secondsLeft{};
};

struct BatchCallbacks {
  // Every record, in input order, as soon as it is ready (also repeated and
  // carried ones). A history recorder or a file writer hangs here. Answering
  // false stops the run at once (as when the record could not be written):
  // no later input is asked for and no further record is handed out.
  std::function<bool(const BatchRecord&)> onRecord{};
  std::function<void(const BatchProgress&)> onProgress{};
};

struct BatchSummary {
  std::size_t total = 0;      // inputs
  std::size_t records = 0;    // records handed out (repeated and carried included)
  std::size_t ok = 0;         // of those, status ok
  std::size_t transient = 0;  // of those, a transient status (not done)
  std::size_t fetched = 0;    // inputs run through the tool (retries not counted)
  std::size_t carried = 0;    // records of the earlier run handed out again
  bool blocked = false;       // a block stopped the run
  bool cancelled = false;     // the cancel flag stopped the run
  bool refused = false;       // onRecord answered false
  // When stopped: the input that met the block or the cancel, and its status
  // (kCancelled for a cancel between two inputs).
  std::size_t stopIndex = 0;
  LookupStatus stopStatus = LookupStatus::kOk;

  // Inputs without a final record: transient ones and those not reached.
  [[nodiscard]] std::size_t NotDone() const { return total - (records - transient); }
  [[nodiscard]] bool AllOk() const { return ok == total; }
};

// Runs the batch (see the top of this file). Never throws out of the
// engine's own work; exceptions from the callbacks pass through.
BatchSummary RunBatch(const std::vector<std::string>& inputs, BatchOptions options,
                      const BatchCallbacks& callbacks, const std::atomic<bool>& cancel);

}  // namespace gavrel
