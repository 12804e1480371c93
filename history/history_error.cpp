// history/history_error.cpp
#include "history/history_error.h"

#include <sqlite3.h>

namespace gavrel::history {

HistoryError HistoryErrorOfSqlite(int code) {
  // Masking with 0xFF turns an extended result code into its primary code, so SQLITE_BUSY_SNAPSHOT
  // counts as SQLITE_BUSY and SQLITE_IOERR_READ falls to kFailed.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return HistoryError::kBusy;
    case SQLITE_FULL:
      return HistoryError::kDiskFull;
    // A refused permission or a refusal by the authorizer is worded the same as a read-only file.
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return HistoryError::kReadOnly;
    case SQLITE_CANTOPEN:
      return HistoryError::kCannotOpen;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return HistoryError::kDamaged;
    default:
      return HistoryError::kFailed;
  }
}

}  // namespace gavrel::history
