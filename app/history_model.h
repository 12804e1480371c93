// app/history_model.h
//
// The table of the 历史 page: past lookups from the lookup history, newest
// first, one row per record: 查询时间 (local time), 状态 in words, 原始ID,
// 微信号, 昵称, 标题, 发布时间, 永久链接, 原链接 (the input as given). Rows
// are read a page at a time as the view scrolls down (canFetchMore /
// fetchMore), so a history of any size opens at once.
// Example: model.Show(&store, "阳春面"); view->setModel(&model);
//
// Threads: GUI thread.
#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "history/history_store.h"

namespace gavrel {

// Rows read at a time.
inline constexpr std::size_t kHistoryPageRows = 200;

// The table's column headers, left to right.
[[nodiscard]] QStringList HistoryTableHeaders();
// A record's cells under those headers.
[[nodiscard]] QStringList HistoryTableRow(const history::LookupRecord& record);

class HistoryModel final : public QAbstractTableModel {
 public:
  explicit HistoryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows the records whose texts hold text ("" for all) from store (null:
  // none), from the newest on. False, with the store's error in Error(),
  // when they cannot be read; the table is then empty.
  bool Show(history::HistoryStore* store, const std::string& text);
  [[nodiscard]] const std::string& Error() const { return error_; }
  [[nodiscard]] history::HistoryError ErrorKind() const { return errorKind_; }
  [[nodiscard]] const std::string& SearchText() const { return text_; }
  // The record of a row read so far.
  [[nodiscard]] const history::LookupRecord& RecordAt(int row) const {
    return rows_[static_cast<std::size_t>(row)];
  }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;
  [[nodiscard]] bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  history::HistoryStore* store_ = nullptr;
  std::string text_;
  std::string error_;
  history::HistoryError errorKind_ = history::HistoryError::kNone;
  std::vector<history::LookupRecord> rows_;
  std::vector<QStringList> cells_;
  bool exhausted_ = true;
};

}  // namespace gavrel
