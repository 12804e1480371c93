// history/sqlite_handles.cpp
#include "history/sqlite_handles.h"

#include <utility>

namespace gavrel::history {

Database::~Database() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

// The moved-from Database is left with a null handle, so its destructor closes nothing. openError_
// moves too, so Error() on the new owner still explains a failed Open.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), openError_(std::move(other.openError_)) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this check a self-move would close db_ and then take back the handle it had just
  // closed.
  if (this != &other) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    openError_ = std::move(other.openError_);
  }
  return *this;
}

Database Database::Open(const std::string& path) {
  Database db;
  sqlite3* handle = nullptr;
  // SQLITE_OPEN_NOMUTEX opens the connection without its own mutex, so keeping each Database on
  // one thread at a time rests on the callers.
  const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // A handle comes back even on most failures; it carries the words.
    db.openError_ = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    // Close even on failure, so the handle SQLite handed back does not leak. The returned Database
    // has a null db_, so IsOpen() is false.
    sqlite3_close_v2(handle);
    return db;
  }
  // With this set, failures come back as extended codes (a subcode of busy or constraint, for
  // example). SQLITE_ROW and SQLITE_DONE are unchanged.
  sqlite3_extended_result_codes(handle, 1);
  db.db_ = handle;
  return db;
}

std::string Database::Error() const {
  // Covers a default-constructed or moved-from Database as well as a failed Open.
  if (db_ == nullptr) return openError_.empty() ? "the database is not open" : openError_;
  return sqlite3_errmsg(db_);
}

bool Database::Execute(std::string_view sql) {
  if (db_ == nullptr) return false;
  // sqlite3_exec needs a NUL-terminated string, which a string_view need not be. It runs the
  // statements in turn and stops at the first that fails.
  const std::string text(sql);
  return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement::Statement(const Database& db, std::string_view sql) {
  if (!db.IsOpen()) return;
  // Only the first statement of sql is prepared; the unread tail is dropped. Passing the size
  // means sql need not be NUL-terminated.
  if (sqlite3_prepare_v2(db.Get(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

void Statement::Bind(int position, std::string_view text) {
  if (stmt_ == nullptr) return;
  // A non-null pointer even for "", so that an empty text is '' and not NULL.
  sqlite3_bind_text64(stmt_, position, text.empty() ? "" : text.data(), text.size(),
                      SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::Bind(int position, std::int64_t number) {
  if (stmt_ != nullptr) sqlite3_bind_int64(stmt_, position, number);
}

void Statement::BindNull(int position) {
  if (stmt_ != nullptr) sqlite3_bind_null(stmt_, position);
}

int Statement::Step() { return stmt_ == nullptr ? SQLITE_MISUSE : sqlite3_step(stmt_); }

void Statement::Reset() {
  if (stmt_ != nullptr) sqlite3_reset(stmt_);
}

std::string Statement::Text(int column) const {
  if (stmt_ == nullptr) return {};
  // The pointer is read before the byte count, so the count matches the text SQLite converted for
  // it. Using the count keeps any zero bytes inside the value.
  const auto* bytes = sqlite3_column_text(stmt_, column);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Statement::Int64(int column) const {
  return stmt_ == nullptr ? 0 : sqlite3_column_int64(stmt_, column);
}

bool Statement::IsNull(int column) const {
  return stmt_ == nullptr || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

WriteTransaction::WriteTransaction(Database& db) : db_(db) {
  // BEGIN IMMEDIATE fails when the write lock cannot be had (for example while another writer
  // holds it), and began_ then stays false.
  began_ = db_.Execute("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
  if (began_ && !done_) (void)db_.Execute("ROLLBACK");
}

bool WriteTransaction::Commit() {
  if (!began_ || done_) return false;
  // If COMMIT fails, done_ stays false, so the destructor still tries a ROLLBACK.
  done_ = db_.Execute("COMMIT");
  return done_;
}

}  // namespace gavrel::history
