// app/batch_page.h
//
// Page 4, "批量查询": many article links at once. The page is built the
// first time it is shown (Build), so that it costs the window's start-up
// nothing. Its controls:
//   透明标签19       the status line: the note, then "正在查询 37/200，预计还需
//                    3 分钟", then what came of the run
//   编辑框_批量链接  text with any number of article links (pasted, or read
//                    from a .txt/.csv file by 按钮_打开文件 or dropped on the
//                    window); every address in it is one input
//   按钮_批量查询    runs the article lookup over the links on the batch
//                    engine (paced, retried, stopped by a block); 停止 while
//                    it runs. A second run keeps what the first one found
//                    and asks again only for the links without a final
//                    answer (network failures, a block, a cancel)
//   表格_批量结果    one row per link as its record comes: 状态, 原始ID,
//                    微信号, 昵称, 标题, 发布时间, 永久链接, 原链接; Ctrl+C and
//                    the context menu's 复制 copy the selected cells
//   按钮_导出        writes the rows as .xlsx, .csv or .json (batch_export.h)
// Example: tabs->addTab(new BatchPage(tabs, services), "批量查询"); page->Build();
//
// Threads: GUI thread; the run's work on the window's ToolRunner.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <QPointer>

#include "app/batch_export.h"
#include "app/tab_page.h"
#include "lookups/batch.h"

class QAbstractButton;
class QTableWidget;

namespace gavrel {

inline constexpr char kBatchInputBox[] = "编辑框_批量链接";
inline constexpr char kBatchTable[] = "表格_批量结果";
inline constexpr char kBatchStatusLine[] = "透明标签19";

class BatchPage final : public TabPage {
 public:
  BatchPage(QTabWidget* tabs, const PageServices& services);

  // Puts the text of the file (UTF-8, or the Chinese code page GB18030) in
  // the links box. False, with the reason on the status line, when it
  // cannot be read.
  bool LoadFile(const QString& path);
  // Writes the table's records to path (by its extension); the status line
  // says what was written or why not.
  ExportResult ExportTo(const QString& path);
  // Shows a record in its row (a run does so for each record it gets).
  void ShowRecord(const BatchRecord& record);
  // The records shown, in input order.
  [[nodiscard]] const std::vector<BatchRecord>& Records() const { return records_; }

  // The pause before the engine retries a network failure (doubling); for
  // tests, which would otherwise wait out the real pause.
  void SetRetryPause(double seconds) { retryPauseSeconds_ = seconds; }

  void FocusStart() override;
  [[nodiscard]] bool HoldsUncopiedResult(
      const std::function<bool(const QString&)>& copied) const override;

 private:
  void MakeControls() override;
  void Start(QAbstractButton* run);
  // The status line after a run; historyProblem: why its records were not
  // kept in the history ("" when they were).
  void ShowSummary(const BatchSummary& summary, const QString& historyProblem);
  void CopySelection();
  void ChooseFile();
  void ChooseExport();

  PageServices services_;
  QPointer<QTableWidget> table_;
  std::vector<BatchRecord> records_;
  std::unordered_map<std::string, BatchRecord> earlier_;
  bool unsaved_ = false;  // rows not exported or copied yet
  double retryPauseSeconds_ = 2.0;
};

// "正在查询 37/200，预计还需 3 分钟"; without an estimate "正在查询 37/200".
[[nodiscard]] QString BatchProgressText(std::size_t current, std::size_t total,
                                        std::optional<double> secondsLeft);

}  // namespace gavrel
