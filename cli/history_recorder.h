// cli/history_recorder.h
//
// The history of a batch run: every record the run fetched is kept in the
// user's history file (history/), and with --skip-known the history's final
// records stand in for inputs looked up recently, so they are not fetched
// again. A history that cannot be opened is told once on standard error and
// the run goes on without it: a lookup never fails for its history.
// Example:
//   HistoryRecorder history(!o.noHistory, o.command);
//   history.TakeKnown(inputs, days, options.earlier);
//   setup.onWritten = [&](const BatchRecord& r) { history.Add(r); };
//
// Thread rule: one thread.
#pragma once

#include <string>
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

  // Keeps record, unless it is a copy of one kept already (a repeated input,
  // or a record carried from a resumed file or the history). A failed write
  // is told once; the run goes on.
  void Add(const BatchRecord& record);

  // For each input that earlier does not hold with a final record, the
  // history's newest final record of this tool younger than days, put into
  // earlier (where the batch engine hands it out unfetched). Gives how many.
  std::size_t TakeKnown(const std::vector<std::string>& inputs, int days,
                        std::unordered_map<std::string, BatchRecord>& earlier);

 private:
  void Warn(HistoryStep step);
  history::HistoryStore store_;
  BatchTool tool_;
  bool usable_ = false;
  bool warned_ = false;
};

}  // namespace gavrel::cli
