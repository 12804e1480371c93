// history/history_error.h
//
// The kinds of failure the lookup history meets, so that each program words
// them in its user's language. HistoryStore::Error() keeps the English words
// with SQLite's own detail (for gavrel-cli and logs); ErrorKind() says which
// of these it was.
// Example:
//   if (!store.Open(path)) Say(WordsFor(store.ErrorKind()), path);
#pragma once

namespace gavrel::history {

enum class HistoryError {
  kNone,              // no failure
  kNoDataFolder,      // no user data folder to keep the history in
  kCannotMakeFolder,  // the history's folder could not be made
  kCannotOpen,        // the file could not be opened or made
  kDamaged,           // the file is no SQLite database, or is damaged
  kNewerLayout,       // a later program wrote the file; this one must not write over it
  kBusy,              // another program held the file longer than the busy time-out
  kDiskFull,          // no room left on the disk
  kReadOnly,          // the file or its folder may not be written
  kNoTextSearch,      // this program's SQLite lacks the full-text search it needs
  kFailed,            // any other failure reading or writing (an I/O error, no memory)
};

// The kind of an SQLite result code (an extended code counts as its primary
// code). A code that is no failure (SQLITE_OK, _ROW, _DONE) gives kFailed,
// as it is only asked about after an operation failed.
[[nodiscard]] HistoryError HistoryErrorOfSqlite(int code);

}  // namespace gavrel::history
