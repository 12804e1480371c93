#include "app/lookup_history.h"

#include <chrono>
#include <utility>

#include "history/batch_history.h"
#include "history/data_folder.h"

namespace gavrel {

LookupHistory::LookupHistory(std::string path) : path_(std::move(path)) {}

void LookupHistory::SetPath(std::string path) {
  const std::lock_guard lock(mutex_);
  path_ = std::move(path);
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

QString LookupHistory::Problem(const std::string& what) {
  if (told_) return {};
  told_ = true;
  return QString::fromStdString(what);
}

QString LookupHistory::Keep(BatchTool tool, const BatchRecord& record) {
  if (!Enabled() || record.repeated || record.carried ||
      record.status == LookupStatus::kCancelled) {
    return {};
  }
  std::function<void()> kept;
  {
    const std::lock_guard lock(mutex_);
    if (!tried_) {
      tried_ = true;
      if (!store_.Open(path_.empty() ? history::DefaultHistoryPath() : path_)) {
        return Problem(store_.Error());
      }
    }
    if (!store_.IsOpen()) return {};
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    history::LookupRecord row = history::HistoryRecordOf(tool, record, now);
    if (!store_.Record(row)) return Problem(store_.Error());
    kept = onKept_;
  }
  if (kept) kept();
  return {};
}

QString HistoryProblemSuffix(const QString& problem) {
  if (problem.isEmpty()) return {};
  return QStringLiteral("（未记入历史：%1）").arg(problem);
}

}  // namespace gavrel
