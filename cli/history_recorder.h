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
// handed over, each in its own transaction. Add waits while the record
// before is still being written: at most one record handed over is not yet
// in the file, as when it was written in the caller's thread, so a program
// killed at any point leaves every record but the last one written.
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

#include <condition_variable>
#include <mutex>
#include <optional>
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
  // enabled false (--no-history): nothing is opened or written.
  HistoryRecorder(bool enabled, BatchTool tool);
  // Writes the record still pending (as Flush) and ends the writing thread.
  ~HistoryRecorder();
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  // Keeps record, unless it is a copy of one kept already (a repeated input,
  // or a record carried from a resumed file or the history): hands it to the
  // writing thread, after the record before it is written. Its time is
  // taken here. A failed write is told once, on this thread, by the next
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
  void Warn(HistoryStep step);
  // The writing thread: writes each pending record until told to stop.
  void WriteAll();
  // Waits (lock held) until no record is pending, then tells a failure.
  void WaitWritten(std::unique_lock<std::mutex>& lock);

  history::HistoryStore store_;  // the writing thread's once it started
  BatchTool tool_;
  bool usable_ = false;
  bool warned_ = false;
  bool inline_ = false;  // no writing thread could be started

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<history::LookupRecord> pending_;  // handed over, not yet written
  bool writing_ = false;                          // the writer holds a record
  bool stopping_ = false;
  bool failed_ = false;  // a write was refused, not yet told
  std::thread writer_;   // started by the first Add
};

}  // namespace gavrel::cli
