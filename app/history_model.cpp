/*
 * Feeds a Qt table view with history records that a background reader fetches in pages of
 * kHistoryPageRows. Show bumps the generation, stores the path and search text, and asks for the
 * first page. fetchMore asks for the next page at an offset equal to the rows already held. Take
 * gets each page on the GUI thread and drops it when its generation is stale. It clears the rows
 * on an offset-zero page, then appends the rest, so rows_ and the preformatted cells_ stay the
 * same length. exhausted_ and reading_ together gate canFetchMore, so only one page is asked for
 * at a time.
 */
#include "app/history_model.h"

#include <QDateTime>

#include "app/batch_export.h"
#include "lookups/batch_record.h"

namespace gavrel {
namespace {

// Searches the record's column and value pairs in order and returns the first match; an absent
// column gives an empty string and so an empty cell.
std::string ValueNamed(const history::LookupRecord& record, std::string_view name) {
  for (const auto& [column, value] : record.values) {
    if (column == name) return value;
  }
  return {};
}

}  // namespace

// The time column comes first and the batch table's headers follow, matching the cell order
// HistoryTableRow builds.
QStringList HistoryTableHeaders() {
  QStringList headers{QStringLiteral("查询时间")};
  headers << BatchTableHeaders();
  return headers;
}

QStringList HistoryTableRow(const history::LookupRecord& r) {
  // A status that StatusNamed does not know is shown as its stored text instead of being dropped.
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

void HistoryModel::Show(const std::string& path, const std::string& text) {
  // Bumping the generation before anything else makes Take ignore any page still in flight from
  // the previous Show.
  ++generation_;
  path_ = path;
  text_ = text;
  // An empty path clears at once and marks the model exhausted, so canFetchMore stays false and no
  // read starts.
  if (path.empty()) {
    beginResetModel();
    rows_.clear();
    cells_.clear();
    exhausted_ = true;
    reading_ = false;
    endResetModel();
    return;
  }
  Read(0);
}

void HistoryModel::SetOnFailure(std::function<void(const HistoryReader::Failure&)> onFailure) {
  onFailure_ = std::move(onFailure);
}

void HistoryModel::Read(std::size_t offset) {
  reading_ = true;
  // Captured by value into the callback, so the page can later be matched against the generation
  // current when it arrives.
  const unsigned generation = generation_;
  const history::HistoryQuery query{.text = text_, .limit = kHistoryPageRows, .offset = offset};
  reader_.Read<std::optional<std::vector<history::LookupRecord>>>(
      path_, [query](history::HistoryStore& store) { return store.Find(query); },
      [this, generation, offset](std::optional<std::vector<history::LookupRecord>> page,
                                 const HistoryReader::Failure& failure) {
        Take(generation, offset, std::move(page), failure);
      });
}

void HistoryModel::Take(unsigned generation, std::size_t offset,
                        std::optional<std::vector<history::LookupRecord>> page,
                        const HistoryReader::Failure& failure) {
  if (generation != generation_) return;  // a page of an earlier Show
  reading_ = false;
  if (offset == 0) {
    // The first page of this Show (or its failure) replaces what the last
    // one showed.
    beginResetModel();
    rows_.clear();
    cells_.clear();
    endResetModel();
  }
  if (!page) {
    exhausted_ = true;
    if (onFailure_) onFailure_(failure);
    return;
  }
  // A short page marks the end: 137 records of 200 sets exhausted_, while a full 200 leaves room
  // for one more fetch, which may come back empty.
  exhausted_ = page->size() < kHistoryPageRows;
  // Returning here avoids calling beginInsertRows with a last row before the first.
  if (page->empty()) return;
  const int first = static_cast<int>(rows_.size());
  // New rows follow those already held: with 200 rows shown and 137 arriving, rows 200 to 336 are
  // inserted.
  beginInsertRows({}, first, first + static_cast<int>(page->size()) - 1);
  for (history::LookupRecord& record : *page) {
    cells_.push_back(HistoryTableRow(record));
    rows_.push_back(std::move(record));
  }
  endInsertRows();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(HistoryTableHeaders().size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  // The tooltip carries the same text as the cell, so a value cut off by the column width can
  // still be read.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= cells_.size()) return {};
  return cells_[row].value(index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return HistoryTableHeaders().value(section);
  // The vertical header numbers rows from 1.
  return section + 1;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !exhausted_ && !reading_;
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
  // Repeats canFetchMore's checks and also refuses an empty path, so a direct call cannot start a
  // read with no store behind it.
  if (parent.isValid() || exhausted_ || reading_ || path_.empty()) return;
  Read(rows_.size());
}

}  // namespace gavrel
