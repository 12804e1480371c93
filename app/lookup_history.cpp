/*
 * Keeps each finished lookup as a row in the history store and reports, in words, the first
 * failure for the current path. The store is opened lazily, on the first Keep for that path.
 * mutex_ guards path_, store_, tried_, told_ and onKept_, so Keep can run on any worker thread.
 * SetPath resets all of them, so the next Keep opens the new file and may report again.
 * HistoryErrorWords turns a store failure into a message, first by the store's own failure kind
 * and then by SQLite's result code.
 */
#include "app/lookup_history.h"

#include <sqlite3.h>

#include <chrono>
#include <utility>

#include "history/batch_history.h"
#include "history/data_folder.h"

namespace gavrel {

LookupHistory::LookupHistory(std::string path) : path_(std::move(path)) {}

void LookupHistory::SetPath(std::string path) {
  const std::lock_guard lock(mutex_);
  path_ = std::move(path);
  // A fresh store drops the old file; clearing tried_ and told_ makes the next Keep open the new
  // path and tell its first problem.
  store_ = history::HistoryStore();
  tried_ = false;
  told_ = false;
}

std::string LookupHistory::Path() const {
  const std::lock_guard lock(mutex_);
  return path_.empty() ? history::DefaultHistoryPath() : path_;
}

void LookupHistory::SetOnKept(std::function<void()> onKept) {
  const std::lock_guard lock(mutex_);
  onKept_ = std::move(onKept);
}

QString LookupHistory::Problem(const std::string& path) {
  // Runs with mutex_ held; told_ lets only the first failure since the last SetPath come back as
  // words, and later failures give "".
  if (told_) return {};
  told_ = true;
  return HistoryErrorWords(FailureOf(store_), path);
}

QString LookupHistory::Keep(BatchTool tool, const BatchRecord& record) {
  // Checked before taking the lock, so a disabled history or a skipped record costs nothing and
  // never opens the file.
  if (!Enabled() || record.repeated || record.carried ||
      record.status == LookupStatus::kCancelled) {
    return {};
  }
  std::function<void()> kept;
  {
    const std::lock_guard lock(mutex_);
    const std::string path = path_.empty() ? history::DefaultHistoryPath() : path_;
    // A path gets only one attempt to open: after a failed open tried_ stays true and store_ stays
    // closed, so later records stop at the IsOpen check and give "".
    if (!tried_) {
      tried_ = true;
      if (!store_.Open(path)) return Problem(path);
    }
    if (!store_.IsOpen()) return {};
    // The time kept is whole seconds since the Unix epoch by the system clock.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    history::LookupRecord row = history::HistoryRecordOf(tool, record, now);
    if (!store_.Record(row)) return Problem(path);
    // onKept_ is copied under the lock and called after the lock is released, so the callback can
    // take other locks or call back in without deadlocking on mutex_.
    kept = onKept_;
  }
  if (kept) kept();
  return {};
}

QString HistoryProblemSuffix(const QString& problem) {
  if (problem.isEmpty()) return {};
  return QStringLiteral("（未记入历史：%1）").arg(problem);
}

HistoryFailure FailureOf(const history::HistoryStore& store) {
  return {store.LastFailure(), store.DatabaseCode()};
}

QString HistoryErrorWords(const HistoryFailure& failure, const std::string& path) {
  using Failure = history::HistoryStore::Failure;
  const QString file = QString::fromStdString(path);
  switch (failure.kind) {
    case Failure::kNoFolder:
      return QStringLiteral("找不到存放历史的用户数据文件夹");
    case Failure::kFolder:
      return QStringLiteral("无法创建存放历史的文件夹（%1）").arg(file);
    case Failure::kNewerLayout:
      return QStringLiteral("历史文件由更新版本的 Gavrel 写成，本版本不能改写（%1）").arg(file);
    case Failure::kNone:
    case Failure::kDatabase:
      break;
  }
  // databaseCode may be an extended result code; masking with 0xFF keeps the primary code, so
  // SQLITE_BUSY_SNAPSHOT (517) becomes SQLITE_BUSY (5). A kNone failure with code 0 lands in
  // default.
  switch (failure.databaseCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("历史文件正被另一个程序占用，等待超时");
    case SQLITE_FULL:
      return QStringLiteral("磁盘已满，历史无法写入");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return QStringLiteral("没有写入历史文件的权限（%1）").arg(file);
    case SQLITE_CANTOPEN:
      return QStringLiteral("无法打开或创建历史文件（%1）").arg(file);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return QStringLiteral("历史文件已损坏或不是查询历史（%1）").arg(file);
    default:
      return QStringLiteral("读写历史文件时出错（%1）").arg(file);
  }
}

}  // namespace gavrel
