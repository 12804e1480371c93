// app/lookup_history.h
//
// The window's side of the lookup history (history/history_store.h): every
// lookup a page makes is kept in the same file gavrel-cli keeps its runs in,
// unless the user turned recording off in the 设置 dialog. The file is
// opened the first time a record is kept, on the thread of the run that
// keeps it, never on the window's thread. A history that cannot be opened or
// written never stops a lookup: Keep says so the first time (so the page
// tells the user once), and the lookups go on unrecorded.
// Example (on a run's worker):
//   const QString problem = history.Keep(BatchTool::kArticle, record);
//   // in the finishing step: ShowStatus(status + HistoryProblemSuffix(problem))
//
// Threads: Keep from any thread (one record at a time); the others on the
// GUI thread. The history page reads the file through its own store.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include <QString>

#include "history/history_store.h"
#include "lookups/batch_record.h"

namespace gavrel {

class LookupHistory final {
 public:
  // path "": the user's data folder (history/data_folder.h).
  explicit LookupHistory(std::string path = {});
  LookupHistory(const LookupHistory&) = delete;
  LookupHistory& operator=(const LookupHistory&) = delete;

  // The file the records go to; a new path is opened at the next record.
  void SetPath(std::string path);
  [[nodiscard]] std::string Path() const;

  void SetEnabled(bool enabled) { enabled_.store(enabled); }
  [[nodiscard]] bool Enabled() const { return enabled_.load(); }

  // Keeps record of tool, checked now. Records a run only repeats (a link
  // given twice, a record carried from an earlier run) and cancelled
  // lookups are not kept. Gives the problem in words (HistoryErrorWords)
  // the first time a
  // record cannot be kept (the file cannot be opened, or a write failed),
  // "" otherwise: later failures are not told again until the path changes.
  [[nodiscard]] QString Keep(BatchTool tool, const BatchRecord& record);

  // Called after each record kept (on the keeping thread); the history page
  // uses it to refresh. May be empty.
  void SetOnKept(std::function<void()> onKept);

 private:
  QString Problem(const std::string& path);

  mutable std::mutex mutex_;
  std::string path_;
  history::HistoryStore store_;
  bool tried_ = false;  // the store was opened (or failed to open) for path_
  bool told_ = false;   // a problem was told for path_
  std::function<void()> onKept_;
  std::atomic<bool> enabled_{true};
};

// "（未记入历史：…）" after a status line's text, or "" when problem is "".
[[nodiscard]] QString HistoryProblemSuffix(const QString& problem);

// A failure of the lookup history as its store typed it.
struct HistoryFailure {
  history::HistoryStore::Failure kind = history::HistoryStore::Failure::kNone;
  int databaseCode = 0;  // kind kDatabase: SQLite's primary result code
};
// The failure store's last call met (read after a call that failed).
[[nodiscard]] HistoryFailure FailureOf(const history::HistoryStore& store);

// A failure of the history file at path in the window's words, naming the
// file where it is the file that is at fault.
[[nodiscard]] QString HistoryErrorWords(const HistoryFailure& failure, const std::string& path);

}  // namespace gavrel
