// cli/history_recorder.h
//
// The history of a batch run: every record the run fetched is kept in the
// user's history file (history/), and with --skip-known the history's final
// records stand in for inputs looked up recently, so they are not fetched
// again. A history that cannot be opened is told once on standard error and
// the run goes on without it: a lookup never fails for its history.
//
// Records are written by a thread of the recorder's own, so that the next
// lookup goes out while the last one is written, in the order they were
// handed over. The thread gathers them: it writes what it holds, in one
// transaction, once kGroup records wait or kGroupTime after the first of
// them was handed over, whichever comes first, and at once when the run
// ends (Flush, the destructor). A paced run's records are apart by more
// than kGroupTime, so each is written alone within kGroupTime; a fast
// batch writes a few dozen at a time, which costs far less than a commit
// for each (the commits had cost more than the lookups themselves). Add
// waits only when kMostPending records wait. So a program killed at any
// point leaves every record handed over more than kGroupTime (plus one
// write) before, and the records it may lose are in the run's output.
// Example:
//   HistoryRecorder history(!o.noHistory, o.command);
//   history.TakeKnown(inputs, days, options.earlier);
//   setup.onWritten = [&](const BatchRecord& r) { history.Add(r); };
//   ... run ...
//   history.Flush();
//
// Thread rule: one thread calls every member; the writing thread is the
// recorder's own business.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cli/problem_text.h"
#include "history/history_store.h"
#include "lookups/batch_record.h"

namespace gavrel::cli {

class HistoryRecorder {
 public:
  // Records written together once this many wait.
  static constexpr std::size_t kGroup = 64;
  // The longest a record waits for others to be written with.
  static constexpr std::chrono::milliseconds kGroupTime{100};
  // Records handed over and not yet being written, at most.
  static constexpr std::size_t kMostPending = 2 * kGroup;

  // enabled false (--no-history): nothing is opened or written.
  HistoryRecorder(bool enabled, BatchTool tool);
  // Writes the record still pending (as Flush) and ends the writing thread.
  ~HistoryRecorder();
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  // Keeps record, unless it is a copy of one kept already (a repeated input,
  // or a record carried from a resumed file or the history): hands it to the
  // writing thread, waiting first while kMostPending records wait. Its time
  // is taken here. A failed write is told once, on this thread, by the next
  // Add or Flush; the run goes on.
  void Add(const BatchRecord& record);

  // Returns when every record handed to Add is written (or refused, which
  // is then told).
  void Flush();

  // For each input that earlier does not hold with a final record, the
  // history's newest final record of this tool younger than days, put into
  // earlier (where the batch engine hands it out unfetched). Gives how many.
  // Only before the first Add.
  std::size_t TakeKnown(const std::vector<std::string>& inputs, int days,
                        std::unordered_map<std::string, BatchRecord>& earlier);

 private:
  // Tells once on standard error that the history is not kept, and why
  // (the store's failure at step, or what).
  void Warn(HistoryStep step);
  void Tell(const std::string& what);
  // The writing thread: writes the pending records, all that wait at once,
  // until told to stop.
  void WriteAll();
  // Waits (lock held) until no record is pending or being written, then
  // tells a failure.
  void WaitWritten(std::unique_lock<std::mutex>& lock);

  history::HistoryStore store_;  // the writing thread's once it started
  BatchTool tool_;
  bool usable_ = false;
  bool warned_ = false;
  bool inline_ = false;  // no writing thread could be started

  std::mutex mutex_;
  std::condition_variable toWriter_;  // records to write, or stop
  std::condition_variable toCaller_;  // room for records, or all written
  std::vector<history::LookupRecord> pending_;  // handed over, not yet taken
  bool writing_ = false;                        // the writer holds records
  bool stopping_ = false;
  bool flushing_ = false;  // Flush waits: write what waits at once
  std::string writeFailure_;  // a refused write, worded, not yet told
  std::thread writer_;   // started by the first Add
};

}  // namespace gavrel::cli
