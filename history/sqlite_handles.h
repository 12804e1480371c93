// history/sqlite_handles.h
//
// One owner for each SQLite handle: Database owns a sqlite3* connection,
// Statement a prepared sqlite3_stmt*. Copying is deleted, moving hands the
// handle over, the destructor closes or finalizes it. A few helpers bind
// and read values by position so that callers never touch the C API.
// Example:
//   Database db = Database::Open("/tmp/h.sqlite3");
//   Statement s(db, "SELECT count(*) FROM lookups WHERE status = ?1");
//   s.Bind(1, "ok");
//   if (s.Step() == SQLITE_ROW) n = s.Int64(0);
//
// Thread rule: a Database and its Statements are used by one thread at a
// time (SQLite's own serialized mode makes a mistake safe, not correct).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace gavrel::history {

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;

  // Opens (creating when missing) the database file at path, read-write,
  // with extended result codes. On failure the Database is not open and
  // Error() says why; the half-opened handle is closed.
  [[nodiscard]] static Database Open(const std::string& path);

  [[nodiscard]] bool IsOpen() const { return db_ != nullptr; }
  [[nodiscard]] sqlite3* Get() const { return db_; }
  // SQLite's words for the last failure on this connection (or of Open).
  [[nodiscard]] std::string Error() const;

  // Runs one or more statements that return no rows. False on the first
  // failure (Error() says why); statements before it stay done.
  [[nodiscard]] bool Execute(std::string_view sql);

 private:
  sqlite3* db_ = nullptr;
  std::string openError_;
};

class Statement {
 public:
  // Prepares sql (one statement) on db. A statement that does not prepare
  // is not valid: Step() then gives SQLITE_MISUSE, and db.Error() says why.
  Statement(const Database& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  [[nodiscard]] bool IsValid() const { return stmt_ != nullptr; }

  // Bind by 1-based position. Texts are copied (SQLITE_TRANSIENT); an empty
  // text binds as '' , never as NULL.
  void Bind(int position, std::string_view text);
  void Bind(int position, std::int64_t number);
  void BindNull(int position);

  // One step: SQLITE_ROW, SQLITE_DONE or an error code.
  [[nodiscard]] int Step();
  // Back to the start, bindings kept.
  void Reset();

  // Column values of the current row by 0-based position; NULL gives "" or 0.
  [[nodiscard]] std::string Text(int column) const;
  [[nodiscard]] std::int64_t Int64(int column) const;
  [[nodiscard]] bool IsNull(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs BEGIN IMMEDIATE at construction (taking the write lock at once, so
// that two writers queue on the busy time-out instead of failing on a lock
// upgrade) and ROLLBACK at destruction unless Commit() succeeded.
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& db);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  [[nodiscard]] bool Began() const { return began_; }
  [[nodiscard]] bool Commit();

 private:
  Database& db_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace gavrel::history
