#include "app/history_model.h"

#include <QDateTime>

#include "app/batch_export.h"
#include "lookups/batch_record.h"

namespace gavrel {
namespace {

std::string ValueNamed(const history::LookupRecord& record, std::string_view name) {
  for (const auto& [column, value] : record.values) {
    if (column == name) return value;
  }
  return {};
}

}  // namespace

QStringList HistoryTableHeaders() {
  QStringList headers{QStringLiteral("查询时间")};
  headers << BatchTableHeaders();
  return headers;
}

QStringList HistoryTableRow(const history::LookupRecord& r) {
  const auto status = StatusNamed(r.status);
  const auto text = [](const std::string& value) { return QString::fromStdString(value); };
  return {QDateTime::fromSecsSinceEpoch(r.checkedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          status ? BatchStatusWords(*status) : text(r.status),
          text(r.originalId),
          text(r.wechatNumber),
          text(r.nickname),
          text(r.title),
          text(ValueNamed(r, "publish_time")),
          text(r.permanentLink),
          text(r.input)};
}

bool HistoryModel::Show(history::HistoryStore* store, const std::string& text) {
  beginResetModel();
  store_ = store;
  text_ = text;
  error_.clear();
  errorKind_ = history::HistoryError::kNone;
  rows_.clear();
  cells_.clear();
  exhausted_ = store_ == nullptr;
  endResetModel();
  if (canFetchMore({})) fetchMore({});
  return error_.empty();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(HistoryTableHeaders().size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= cells_.size()) return {};
  return cells_[row].value(index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return HistoryTableHeaders().value(section);
  return section + 1;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !exhausted_;
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || exhausted_ || store_ == nullptr) return;
  const auto page = store_->Find(
      {.text = text_, .limit = kHistoryPageRows, .offset = rows_.size()});
  if (!page) {
    error_ = store_->Error();
    errorKind_ = store_->ErrorKind();
    exhausted_ = true;
    return;
  }
  exhausted_ = page->size() < kHistoryPageRows;
  if (page->empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(page->size()) - 1);
  for (const history::LookupRecord& record : *page) {
    rows_.push_back(record);
    cells_.push_back(HistoryTableRow(record));
  }
  endInsertRows();
}

}  // namespace gavrel
