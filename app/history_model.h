// app/history_model.h
//
// The table of the 历史 page: past lookups from the lookup history, newest
// first, one row per record: 查询时间 (local time), 状态 in words, 原始ID,
// 微信号, 昵称, 标题, 发布时间, 永久链接, 原链接 (the input as given). Rows
// are read a page at a time as the view scrolls down (canFetchMore /
// fetchMore), so a history of any size opens at once. Each page is read on
// the reader's thread (history_reader.h) and added when it arrives; a new
// Show keeps the rows shown until its first page replaces them, and pages
// of an earlier Show that arrive late are dropped.
// Example: model.Show(path, "阳春面"); view->setModel(&model);
//
// Threads: GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "app/history_reader.h"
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

  // Shows the records whose texts hold text ("" for all) from the history
  // file at path ("": none, the table empties at once), from the newest on.
  // When a page cannot be read, no more are asked for and the failure is
  // told to SetOnFailure's function; the rows read so far stay unless it
  // was the first page (the table is then empty).
  void Show(const std::string& path, const std::string& text);
  void SetOnFailure(std::function<void(const HistoryReader::Failure&)> onFailure);
  // A page is being read (asked for and not yet arrived).
  [[nodiscard]] bool Reading() const { return reading_; }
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
  void Read(std::size_t offset);
  void Take(unsigned generation, std::size_t offset,
            std::optional<std::vector<history::LookupRecord>> page,
            const HistoryReader::Failure& failure);

  std::string path_;
  std::string text_;
  std::vector<history::LookupRecord> rows_;
  std::vector<QStringList> cells_;
  bool exhausted_ = true;
  bool reading_ = false;
  unsigned generation_ = 0;  // of the last Show; a page carries the one it was asked under
  std::function<void(const HistoryReader::Failure&)> onFailure_;
  HistoryReader reader_;  // last: its thread ends before the rows go
};

}  // namespace gavrel
