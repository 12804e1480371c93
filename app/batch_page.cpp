/*
 * Runs a batch of article-link lookups and keeps their results in a table that can be copied and
 * exported. Links come from the input box, which the user fills by typing or through LoadFile.
 * Start pulls every address out of the box, clears the table and records_, and runs RunBatch on
 * the tool runner. Its callbacks keep each record in history and post ShowRecord and progress text
 * back through the runner's context. records_ mirrors the table row by record.index. unsaved_ is
 * set by each successful record and cleared by a successful export. earlier_ maps each input to
 * its last record and is handed to the next run's options.
 */
#include "app/batch_page.h"

#include <cmath>
#include <utility>

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStringDecoder>
#include <QTableWidget>

#include "app/lookup_history.h"
#include "app/table_copy.h"
#include "app/tool_runner.h"
#include "app/widget_controls.h"
#include "lookups/lookups.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using K = ControlKind;

// Places from the tab control's top-left corner, as on page 3: the status
// line in the strip under the tab bar, the links box with its two buttons,
// the table, the export button.
constexpr ControlRow kRows[] = {
    {K::StatusLine, "透明标签19", 8, 29, 480, 18, "*每行一个文章链接；也可打开或拖入 .txt/.csv 文件",
     kColorHintGrey},
    {K::MultiLineEdit, "编辑框_批量链接", 8, 50, 360, 72, "", kColorBlack},
    {K::Button, "按钮_打开文件", 376, 50, 112, 32, "打开文件…", kColorBlack},
    {K::Button, "按钮_批量查询", 376, 90, 112, 32, "查询", kColorBlack},
    {K::Table, "表格_批量结果", 8, 128, 480, 194, "", kColorBlack},
    {K::Button, "按钮_导出", 376, 328, 112, 32, "导出…", kColorBlack},
};

}  // namespace

// secondsLeft is clamped at zero, then rounded up. 75 s gives ceil(75 / 60) = 2 分钟; 59.5 s stays
// under a minute and gives 60 秒; no estimate leaves only the count.
QString BatchProgressText(std::size_t current, std::size_t total,
                          std::optional<double> secondsLeft) {
  QString text = QStringLiteral("正在查询 %1/%2").arg(current).arg(total);
  if (!secondsLeft) return text;
  const double left = std::max(0.0, *secondsLeft);
  if (left >= 60) {
    text += QStringLiteral("，预计还需 %1 分钟").arg(static_cast<long long>(std::ceil(left / 60)));
  } else {
    text += QStringLiteral("，预计还需 %1 秒").arg(static_cast<long long>(std::ceil(left)));
  }
  return text;
}

BatchPage::BatchPage(QTabWidget* tabs, const PageServices& services)
    : TabPage(tabs), services_(services) {}

// Controls are created before any lookup by name below.
void BatchPage::MakeControls() {
  AddControls(kRows);
  SetStatusLine(kBatchStatusLine, Control(kBatchInputBox), services_.runner);

  // Until this is set, CopySelection and ShowRecord return without doing anything.
  table_ = qobject_cast<QTableWidget*>(Control(kBatchTable));
  const QStringList headers = BatchTableHeaders();
  table_->setColumnCount(static_cast<int>(headers.size()));
  table_->setHorizontalHeaderLabels(headers);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Rows are one text line tall plus six pixels.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setDefaultSectionSize(110);
  AddCopyActions(table_, this, [this] { CopySelection(); });

  auto* run = qobject_cast<QAbstractButton*>(Control("按钮_批量查询"));
  services_.runner.AddRunButton(run, [this, run] { Start(run); });
  connect(qobject_cast<QAbstractButton*>(Control("按钮_打开文件")), &QAbstractButton::clicked, this,
          [this] { ChooseFile(); });
  connect(qobject_cast<QAbstractButton*>(Control("按钮_导出")), &QAbstractButton::clicked, this,
          [this] { ChooseExport(); });
}

// Build runs before the base focus handling, and again before LoadFile, so both reach the controls
// only after it.
void BatchPage::FocusStart() {
  Build();
  TabPage::FocusStart();
}

// The checker argument is ignored: the page holds an uncopied result exactly while unsaved_ is
// set.
bool BatchPage::HoldsUncopiedResult(const std::function<bool(const QString&)>&) const {
  return unsaved_;
}

bool BatchPage::LoadFile(const QString& path) {
  Build();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowStatus(QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString()),
               StatusKind::kError);
    return false;
  }
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // Any UTF-8 decoding error makes the whole file be read again through the code-page conversion,
  // not only the bad bytes.
  if (utf8.hasError()) {
    // Not UTF-8: a file saved in the Chinese code page.
    text = TextToQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  // The file replaces the box's text. The count uses the same FindAddresses that Start uses, so it
  // matches what a run would query.
  services_.ui.SetControlText(kBatchInputBox, QStringToText(text));
  const std::size_t links = FindAddresses(QStringToText(text)).size();
  ShowStatus(QStringLiteral("已读入 %1：%2 个链接").arg(path).arg(links), StatusKind::kNote);
  return true;
}

void BatchPage::ChooseFile() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("打开链接文件"), {},
      QStringLiteral("文本或表格 (*.txt *.csv);;所有文件 (*)"));
  // A cancelled dialog gives an empty path, and nothing is loaded.
  if (!path.isEmpty()) LoadFile(path);
}

void BatchPage::ChooseExport() {
  if (records_.empty()) {
    ShowStatus(QStringLiteral("还没有可导出的结果"), StatusKind::kError);
    return;
  }
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("导出结果"), QStringLiteral("批量查询.xlsx"),
      QStringLiteral("Excel 工作簿 (*.xlsx);;CSV (*.csv);;JSON 行 (*.json)"), &filter);
  if (path.isEmpty()) return;
  // The format follows the extension of the chosen path, not the filter picked in the dialog.
  const ExportResult done = ExportTo(path);
  if (!done.ok) services_.ui.ShowErrorNotice(QStringToText(done.error));
}

ExportResult BatchPage::ExportTo(const QString& path) {
  const ExportResult done = ExportRecords(path, records_);
  // Only a successful export clears unsaved_; a failure leaves the flag and shows the error on the
  // status line.
  if (done.ok) {
    unsaved_ = false;
    ShowStatus(QStringLiteral("已导出 %1 行到 %2").arg(records_.size()).arg(path),
               StatusKind::kSuccess);
  } else {
    ShowStatus(done.error, StatusKind::kError);
  }
  return done;
}

void BatchPage::CopySelection() {
  if (!table_) return;
  const CopiedCells cells = SelectedCells(*table_);
  // With no selection the clipboard and status stay as they are.
  if (cells.count == 0) return;
  services_.ui.SetClipboardText(QStringToText(cells.text));
  ShowStatus(CopiedCellsStatus(cells, BatchTableHeaders()), StatusKind::kSuccess);
}

void BatchPage::ShowRecord(const BatchRecord& record) {
  if (!table_) return;
  // Records may arrive in any order. Index 4 arriving first grows records_ to five entries and the
  // table to five rows, leaving default records and empty rows in the gaps until their turn.
  const int row = static_cast<int>(record.index);
  if (records_.size() <= record.index) records_.resize(record.index + 1);
  records_[record.index] = record;
  if (table_->rowCount() <= row) table_->setRowCount(row + 1);
  const QStringList cells = BatchTableRow(record);
  for (int column = 0; column < cells.size(); ++column) {
    // A fresh item per cell; setItem gives it to the table, which deletes any item already in that
    // cell.
    auto* item = new QTableWidgetItem(cells[column]);
    item->setToolTip(cells[column]);
    table_->setItem(row, column, item);
  }
  // Only successful records count as unsaved, so a run that fails on every link does not mark the
  // page as holding results.
  if (record.status == LookupStatus::kOk) unsaved_ = true;
}

void BatchPage::Start(QAbstractButton* run) {
  std::vector<std::string> inputs;
  for (const Text& address : FindAddresses(services_.ui.GetControlText(kBatchInputBox))) {
    inputs.push_back(TextToUtf8(address));
  }
  if (inputs.empty()) {
    ShowStatus(QStringLiteral("没有找到文章链接：请粘贴、打开或拖入含有文章链接的文本"),
               StatusKind::kError);
    return;
  }
  // Old rows and records go before the run, so indices from the new batch start from an empty
  // table.
  table_->setRowCount(0);
  records_.clear();
  // Shows 1 of N at once, before the first progress report arrives.
  ShowStatus(BatchProgressText(1, inputs.size(), std::nullopt), StatusKind::kProgress);

  BatchOptions options{.tool = BatchTool::kArticle,
                       .fetch = services_.fetch,
                       .intervalSeconds = services_.fetch.pacingSeconds,
                       .retryPauseSeconds = retryPauseSeconds_,
                       .earlier = earlier_};
  services_.runner.Start(run, [this, inputs = std::move(inputs), options = std::move(options)](
                                  const ToolRunner::Context& context) mutable -> ToolRunner::Step {
    // Holds the last non-empty history problem. onRecord writes it by reference, and the final
    // step gets a copy after RunBatch returns.
    QString problem;
    BatchCallbacks callbacks;
    callbacks.onRecord = [&context, &problem, this](const BatchRecord& record) {
      if (const QString told = services_.history.Keep(BatchTool::kArticle, record);
          !told.isEmpty()) {
        problem = told;
      }
      // The record is copied into the posted call, and ShowRecord touches the table only through
      // context.post.
      context.post([this, record] { ShowRecord(record); });
      return true;
    };
    callbacks.onProgress = [&context, this](const BatchProgress& progress) {
      // Retry text: with done 2, total 5 and a 4.2 s wait, it reads 5 秒后重试（3/5）.
      if (progress.kind == BatchProgress::Kind::kRetrying) {
        context.post([this, progress] {
          ShowStatus(QStringLiteral("网络连接失败，%1 秒后重试（%2/%3）")
                         .arg(static_cast<long long>(std::ceil(progress.waitSeconds)))
                         .arg(std::min(progress.done + 1, progress.total))
                         .arg(progress.total),
                     StatusKind::kProgress);
        });
        return;
      }
      // Capped so a report with done equal to total shows total/total rather than one past it.
      const std::size_t current = std::min(progress.done + 1, progress.total);
      context.post([this, current, total = progress.total, left = progress.secondsLeft] {
        ShowStatus(BatchProgressText(current, total, left), StatusKind::kProgress);
      });
    };
    const BatchSummary summary = RunBatch(inputs, std::move(options), callbacks, context.cancel);
    return [this, summary, problem] {
      // Gap records have an empty input and are skipped. For duplicate inputs the later record
      // overwrites the earlier one.
      for (const BatchRecord& record : records_) {
        if (!record.input.empty()) earlier_[record.input] = record;
      }
      ShowSummary(summary, problem);
    };
  });
}

void BatchPage::ShowSummary(const BatchSummary& summary, const QString& historyProblem) {
  const std::size_t notDone = summary.NotDone();
  const QString unkept = HistoryProblemSuffix(historyProblem);
  // With total 10, stopIndex 5 and 4 not done, the message reads 第 6 条 and 完成 6/10.
  if (summary.blocked) {
    const QString text =
        QStringLiteral("微信要求验证，已在第 %1 条停下；完成 %2/%3 条。稍后再按 查询 继续")
            .arg(summary.stopIndex + 1)
            .arg(summary.total - notDone)
            .arg(summary.total);
    ShowStatus(text + unkept, StatusKind::kError);
    services_.ui.ShowErrorNotice(QStringToText(text));
  } else if (summary.cancelled) {
    ShowStatus(QStringLiteral("已取消：完成 %1/%2 条；再按 查询 继续")
                       .arg(summary.total - notDone)
                       .arg(summary.total) +
                   unkept,
               StatusKind::kNote);
  } else if (summary.AllOk()) {
    ShowStatus(QStringLiteral("完成：%1 条全部成功").arg(summary.total) + unkept,
               unkept.isEmpty() ? StatusKind::kSuccess : StatusKind::kProgress);
  } else {
    QString text = QStringLiteral("完成：成功 %1 条，失败 %2 条")
                       .arg(summary.ok)
                       .arg(summary.total - summary.ok);
    if (notDone > 0) text += QStringLiteral("（其中 %1 条可再按 查询 重试）").arg(notDone);
    // No successes at all is an error; a partial result is shown as progress.
    ShowStatus(text + unkept, summary.ok == 0 ? StatusKind::kError : StatusKind::kProgress);
  }
}

}  // namespace gavrel
