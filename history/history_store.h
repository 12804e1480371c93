// history/history_store.h
//
// The lookup history: every lookup the window or gavrel-cli makes, kept in
// one SQLite file in the user's data folder (history/data_folder.h), with the
// accounts the user watches and the back-off state of a service that blocked
// us. Nothing here reaches the network.
//
// The file is opened in WAL mode with a busy time-out, so that the window
// and a gavrel-cli run (or two runs) write at once, each write waiting its
// turn; a record is one transaction (or a few written together are one),
// so a program killed at any point leaves every record it finished. Commits are not flushed to the disk one
// by one (synchronous=NORMAL): a killed program loses nothing, a power cut
// may lose the last records.
//
// Example:
//   HistoryStore store;
//   if (!store.Open(DefaultHistoryPath())) Say(store.Error());
//   LookupRecord r{.checkedAt = now, .tool = "article", .input = link, .status = "ok", ...};
//   store.Record(r);
//   for (const auto& found : *store.Find({.text = "阳春面"})) Show(found);
//
// The text index that searches go through is brought up to date in batches:
// a record is noted as not yet indexed, and every kTextIndexBatch noted
// records (counting those of other programs on the file) are indexed
// together in one transaction, which costs far less than indexing each in
// its own, and the larger the batch the less each record costs. A search
// reads the noted records one by one by the rule the index matches with, so
// it finds exactly what it would find were they indexed. Closing the store
// indexes nothing: the records it leaves noted, fewer than a batch, wait for
// the next batch on the file (as those of a program killed before its batch
// do), so that a run ends without a last small batch; IndexNoted indexes
// them when asked.
//
// Thread rule: one HistoryStore per thread (or guarded by the caller), and
// destroyed when no other thread is using it; two stores on one file, in one
// process or two, are safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "history/sqlite_handles.h"

namespace gavrel::history {

// One lookup as kept. Texts are UTF-8.
struct LookupRecord {
  std::int64_t id = 0;           // given by Record(); newer records have larger ids
  std::int64_t checkedAt = 0;    // when it was looked up: seconds since 1970, UTC
  std::string tool;              // "article", "latest", "resolve", "watch"
  std::string input;             // as the user gave it
  std::string status;            // the status's machine name: "ok", "deleted", ...
  std::string originalId, wechatNumber, nickname, title, summary, permanentLink;
  // Every value of the record by its column name, in the record's order
  // (the fields above included, as the tool named them).
  std::vector<std::pair<std::string, std::string>> values{};
  friend bool operator==(const LookupRecord&, const LookupRecord&) = default;
};

// Which records to give. Every condition given must hold.
struct HistoryQuery {
  std::optional<std::int64_t> since{};  // checked at or after (seconds since 1970)
  // The original ID, WeChat number or nickname equals this (ASCII letter
  // case ignored); "" for any account.
  std::string account{};
  // A part of the input, original ID, WeChat number, nickname, title,
  // summary or permanent link; "" for any. ASCII letter case is ignored,
  // and in a part of three characters or more the case of other letters
  // too (Greek, full-width Latin, ...). A part of any length is found
  // through the text index, so a part few records hold is found at once in
  // a large history. A part of one or two characters with a limit is first
  // looked for among the newest records (four per record asked for), so a
  // common one is found there without reading the index's list of every
  // record that holds it. A zero byte ends the part, as it ends every text
  // of the program: what follows it is not looked for.
  std::string text{};
  std::vector<std::string> statuses{};  // one of these; empty for any
  std::string tool{};                   // "" for any
  std::size_t limit = 0;                // at most this many; 0 for all
  std::size_t offset = 0;               // after leaving out this many first
};

// An account on the watch list and what its last check found.
struct WatchedAccount {
  std::string account;            // as the user added it (name, number or ID)
  std::int64_t addedAt = 0;
  std::string nickname, wechatNumber;
  std::string lastKey;            // the latest article's permanent link (or link); "" none yet
  std::string lastTitle;
  std::int64_t lastCheckedAt = 0;  // 0: never checked
  std::string lastStatus;          // "" : never checked
  friend bool operator==(const WatchedAccount&, const WatchedAccount&) = default;
};

// A service's back-off: no request before blockedUntil (seconds since 1970).
struct Backoff {
  std::int64_t blockedUntil = 0;
  std::int64_t waitSeconds = 0;  // the wait the last block set; 0: not blocked
  friend bool operator==(const Backoff&, const Backoff&) = default;
};

class HistoryStore {
 public:
  // How long a write waits for another program's write before giving up.
  static constexpr int kDefaultBusyMilliseconds = 10000;

  // Records noted as not yet in the text index that Record brings into it
  // together.
  static constexpr std::int64_t kTextIndexBatch = 256;

  HistoryStore() = default;
  // Closes the file; the records noted for the text index stay noted.
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;
  HistoryStore(HistoryStore&& other) noexcept = default;
  // Closes this store's file as the destructor does, then takes other's.
  HistoryStore& operator=(HistoryStore&& other) noexcept;

  // Opens the file at path (UTF-8), making it and its folders when missing,
  // and brings it to this program's layout. False, with Error() saying why,
  // when it cannot be opened, is no SQLite file, or was written by a newer
  // program; the store is then closed.
  [[nodiscard]] bool Open(const std::string& path, int busyMilliseconds = kDefaultBusyMilliseconds);
  [[nodiscard]] bool IsOpen() const { return db_.IsOpen(); }
  // Why the last operation failed, in plain words.
  [[nodiscard]] const std::string& Error() const { return error_; }
  // The same typed, for callers that word it themselves: what kind of
  // failure the last one was, and for kDatabase SQLite's primary result
  // code (SQLITE_BUSY, SQLITE_CORRUPT, SQLITE_FULL, ...). Read after a call
  // that failed; meaningless after one that succeeded.
  enum class Failure {
    kNone,
    kNoFolder,     // Open: no folder for the history was given ("" path)
    kFolder,       // Open: its folder could not be made
    kNewerLayout,  // Open: the file was written by a newer program
    kDatabase,     // SQLite refused a step
  };
  [[nodiscard]] Failure LastFailure() const { return failure_; }
  [[nodiscard]] int DatabaseCode() const { return databaseCode_; }

  // Adds record (its id is ignored) and sets record.id, in a transaction of
  // its own (or of the caller's, inside NoteWatchCheck). False when it could
  // not be written (a full disk, a write held too long by another program).
  // When the file then holds kTextIndexBatch noted records or more, they
  // are indexed in a second transaction (outside any of the caller's); its
  // failure leaves them noted and the record written, and Record true.
  [[nodiscard]] bool Record(LookupRecord& record);

  // Adds records, in order, in one transaction (as Record does for one,
  // which is what a single record gets), and sets each one's id: a writer
  // that has several at hand writes them for the cost of fewer pages and
  // one commit. All or none: false (ids 0) when the transaction could not
  // be written. The text index is then brought up to date as after Record.
  // Not inside a transaction of the store's (NoteWatchCheck). Empty: true.
  [[nodiscard]] bool RecordAll(std::span<LookupRecord> records);

  // Indexes every record noted as not yet in the text index, in one
  // transaction. True when done or nothing was noted (or no file is open);
  // false on a failure (they stay noted), or when called inside a
  // transaction of the store's (none is open between calls).
  [[nodiscard]] bool IndexNoted();

  // The records that meet query, newest first (by checkedAt, then id).
  // nullopt on a failure.
  [[nodiscard]] std::optional<std::vector<LookupRecord>> Find(const HistoryQuery& query);
  // The same, one record at a time; stops early when each answers false.
  // False on a failure.
  [[nodiscard]] bool ForEach(const HistoryQuery& query,
                             const std::function<bool(const LookupRecord&)>& each);

  // The newest record of tool for exactly input whose status is one of
  // finalStatuses and that was checked at or after notBefore; nullopt when
  // there is none (or on a failure, which Error() then names).
  [[nodiscard]] std::optional<LookupRecord> Known(const std::string& tool, const std::string& input,
                                                  const std::vector<std::string>& finalStatuses,
                                                  std::int64_t notBefore);

  // The watch list. Accounts are compared ignoring ASCII letter case.
  // AddWatch: *added tells whether it was new (false: already watched).
  [[nodiscard]] bool AddWatch(const std::string& account, std::int64_t now, bool* added);
  // *removed tells whether it was on the list.
  [[nodiscard]] bool RemoveWatch(const std::string& account, bool* removed);
  // In the order they were added; nullopt on a failure.
  [[nodiscard]] std::optional<std::vector<WatchedAccount>> WatchList();
  // Saves what a check of account found (every field of checked but
  // account and addedAt), and when newArticle is given records it too, both
  // in one transaction. False on a failure (nothing saved then).
  [[nodiscard]] bool NoteWatchCheck(const WatchedAccount& checked, LookupRecord* newArticle);

  // The back-off of service ("sogou"); {0, 0} when it is not blocked.
  [[nodiscard]] std::optional<Backoff> BackoffOf(const std::string& service);
  // service blocked us at now: the next wait (NextBackoffSeconds of the
  // wait in force) starts now. Gives the new state.
  [[nodiscard]] std::optional<Backoff> NoteBlocked(const std::string& service, std::int64_t now);
  // service answered: the back-off is over.
  [[nodiscard]] bool NoteUnblocked(const std::string& service);

 private:
  bool Fail(const std::string& what);
  // The noted records, or -1 on a failure.
  std::int64_t NotedCount();
  // Inserts record in the transaction in force (or its own) and sets its id.
  bool Insert(LookupRecord& record);
  // Indexes the noted records when they make a batch; a failure is left
  // unsaid (they stay noted). Outside any transaction of the store's.
  void IndexIfDue();
  Database db_;
  // Record's statements, prepared on first use; finalized before db_ closes.
  std::optional<Statement> insert_;
  std::optional<Statement> countNoted_;
  std::string error_;
  Failure failure_ = Failure::kNone;
  int databaseCode_ = 0;
};

}  // namespace gavrel::history
