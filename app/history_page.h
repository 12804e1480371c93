// app/history_page.h
//
// Page 5, "历史": the lookups the window and gavrel-cli kept in the lookup
// history, and the accounts the user watches. Built the first time it is
// shown (Build), so it costs the window's start-up nothing; laid out with Qt
// layouts, so it grows with the window. Its controls:
//   透明标签_历史     the status line
//   编辑框_历史搜索   a part of the input, original ID, WeChat number,
//                     nickname, title, summary or permanent link; the table
//                     shows the records that hold it (shortly after typing)
//   按钮_历史导出     writes what the search shows as .xlsx, .csv or .json
//                     (batch_export.h: ExportHistoryRecords)
//   表格_历史         past lookups newest first (history_model.h), read a
//                     page at a time as it scrolls, on a thread of its own
//                     (history_reader.h); shown again whenever the
//                     page is shown and after each lookup kept meanwhile;
//                     Ctrl+C and the context menu's 复制 copy the selected
//                     cells, as on the batch page
//   表格_关注         the watch list: 公众号, 昵称, 最新文章 ("【新】" before
//                     one the last 立即检查 found), 上次检查, 状态
//   编辑框_关注, 按钮_添加关注   adds the name or ID typed
//   按钮_移除关注     removes the selected accounts
//   按钮_立即检查     checks every watched account once through Sogou
//                     (history/watch_check.h) on the window's ToolRunner:
//                     paced, honouring and keeping the back-off, keeping new
//                     articles in the history; 停止 or Esc cancels it
// Tab goes 编辑框_历史搜索, 表格_历史, 按钮_历史导出, 表格_关注, 编辑框_关注,
// 按钮_添加关注, 按钮_移除关注, 按钮_立即检查; in a table the arrow keys move
// between cells and Tab leaves it.
// Example: tabs->addTab(new HistoryPage(tabs, services), "历史"); page->Build();
//
// Threads: GUI thread; the check's work on the window's ToolRunner.
#pragma once

#include <set>
#include <string>

#include <QPointer>

#include "app/batch_export.h"
#include "app/history_model.h"
#include "app/lookup_history.h"
#include "app/tab_page.h"
#include "history/history_store.h"
#include "history/watch_check.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;

namespace gavrel {

inline constexpr char kHistoryStatusLine[] = "透明标签_历史";
inline constexpr char kHistorySearchBox[] = "编辑框_历史搜索";
inline constexpr char kHistoryTable[] = "表格_历史";
inline constexpr char kWatchTable[] = "表格_关注";
inline constexpr char kWatchInputBox[] = "编辑框_关注";
inline constexpr char kHistoryPageNote[] = "*查询过的都记在这里；输入文字即可搜索";
// How long after the last key the search runs.
inline constexpr int kHistorySearchDelayMs = 250;
// How long the window's thread waits for another program's write (the
// watch list, its changes and an export are read and written there).
inline constexpr int kHistoryPageBusyMs = 2000;

class HistoryPage final : public TabPage {
 public:
  HistoryPage(QTabWidget* tabs, const PageServices& services);

  // Reads the table and the watch list again (the search kept).
  void Refresh();
  // A lookup was kept: refreshes now when the page shows, else when it is
  // shown next.
  void HistoryChanged();

  // Writes the records the search shows (all of them, not only those read
  // so far) to path; the status line says what was written or why not.
  ExportResult ExportTo(const QString& path);
  // Adds account (trimmed; "" is refused) to the watch list.
  bool AddWatch(const QString& account);

  [[nodiscard]] HistoryModel& Model() { return model_; }

  void FocusStart() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Makes the controls, then reads the history.
  void MakeControls() override;
  bool OpenStore();
  void ShowWatchList();
  void RemoveSelected();
  void StartCheck(QPushButton* run);
  void ShowCheckEnd(const history::WatchCheck& run, const HistoryFailure& failure,
                    const std::string& path);
  // The store's last failure in the window's words.
  [[nodiscard]] QString StoreProblem() const;
  void CopySelection();
  void ChooseExport();

  PageServices services_;
  bool stale_ = false;
  history::HistoryStore store_;
  std::string storePath_;
  HistoryModel model_;
  QPointer<QLineEdit> search_;
  QPointer<QTableView> table_;
  QPointer<QTableWidget> watch_;
  QPointer<QLineEdit> watchInput_;
  QPointer<QTimer> searchTimer_;
  std::set<std::string> fresh_;  // accounts with a new article in the last check
};

}  // namespace gavrel
