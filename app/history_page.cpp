/*
 * Builds and drives the history page: a searchable, paged view of past lookups above a list of
 * watched accounts that can be checked for new articles. MakeControls creates the widgets, ties
 * the delayed search to Refresh and registers the check button with the shared runner. Refresh
 * reopens the store when its path has changed and reloads both tables. StartCheck runs
 * CheckWatchedAccounts on the runner's thread with a store of its own and posts each result back
 * to redraw the watch list; ShowCheckEnd reports how the run ended. fresh_ holds the accounts that
 * got a new article in the current check, so the list can mark them.
 */
#include "app/history_page.h"

#include <algorithm>
#include <array>
#include <chrono>

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/lookup_history.h"
#include "app/table_copy.h"
#include "app/status_line.h"
#include "app/tool_runner.h"
#include "app/widget_controls.h"

namespace gavrel {
namespace {

// Wall-clock seconds since the epoch; it is also handed to CheckWatchedAccounts as its clock.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

QString LocalTime(std::int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Rounds up to whole minutes and never shows less than 1: with 61 seconds left, (61 + 59) / 60 =
// 2, and a time already past still shows 1.
QString MinutesUntil(std::int64_t until) {
  return QString::number(std::max<std::int64_t>(1, (until - NowSeconds() + 59) / 60));
}

// The object name lets the button be found by name, like the controls built from a control table.
QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

}  // namespace

HistoryPage::HistoryPage(QTabWidget* tabs, const PageServices& services)
    : TabPage(tabs), services_(services) {}

void HistoryPage::MakeControls() {
  auto* status = new StatusLine(this);
  status->setObjectName(QString::fromUtf8(kHistoryStatusLine));
  status->SetStatus(QString::fromUtf8(kHistoryPageNote), StatusKind::kNote);
  UseStatusLine(status);

  search_ = new QLineEdit(this);
  search_->setObjectName(QString::fromUtf8(kHistorySearchBox));
  search_->setPlaceholderText(QStringLiteral("搜索链接、原始ID、微信号、昵称、标题…"));
  search_->setClearButtonEnabled(true);
  auto* exportButton = NamedButton("按钮_历史导出", QStringLiteral("导出…"), this);

  table_ = new QTableView(this);
  table_->setObjectName(QString::fromUtf8(kHistoryTable));
  table_->setModel(&model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Rows are six pixels taller than a line of the table's font.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setDefaultSectionSize(110);
  AddCopyActions(table_, this, [this] { CopySelection(); });

  // The five headers match the five cells that ShowWatchList writes per row.
  watch_ = new QTableWidget(this);
  watch_->setObjectName(QString::fromUtf8(kWatchTable));
  watch_->setColumnCount(5);
  watch_->setHorizontalHeaderLabels({QStringLiteral("公众号"), QStringLiteral("昵称"),
                                     QStringLiteral("最新文章"), QStringLiteral("上次检查"),
                                     QStringLiteral("状态")});
  watch_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  watch_->setSelectionBehavior(QAbstractItemView::SelectRows);
  watch_->verticalHeader()->setDefaultSectionSize(watch_->fontMetrics().height() + 6);
  watch_->horizontalHeader()->setStretchLastSection(true);
  watchInput_ = new QLineEdit(this);
  watchInput_->setObjectName(QString::fromUtf8(kWatchInputBox));
  watchInput_->setPlaceholderText(QStringLiteral("公众号名称、微信号或原始ID"));
  auto* add = NamedButton("按钮_添加关注", QStringLiteral("添加"), this);
  auto* remove = NamedButton("按钮_移除关注", QStringLiteral("移除"), this);
  auto* check = NamedButton("按钮_立即检查", QStringLiteral("立即检查"), this);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(exportButton);
  auto* watchRow = new QHBoxLayout;
  watchRow->addWidget(new QLabel(QStringLiteral("关注："), this));
  watchRow->addWidget(watchInput_, 1);
  watchRow->addWidget(add);
  watchRow->addWidget(remove);
  watchRow->addWidget(check);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 4, 8, 8);
  page->addWidget(status);
  page->addLayout(searchRow);
  page->addWidget(table_, 3);
  page->addLayout(watchRow);
  page->addWidget(watch_, 2);

  // Tab goes from the search to what it found and its export, then to the
  // watch list, the box that adds to it and its buttons. Tab leaves a table
  // rather than stepping through its cells (the arrow keys do that).
  table_->setTabKeyNavigation(false);
  watch_->setTabKeyNavigation(false);
  const std::array<QWidget*, 8> tabOrder = {search_, table_, exportButton, watch_,
                                            watchInput_, add, remove, check};
  // Links each widget to the next: eight widgets give seven pairs, from the search box through to
  // the check button.
  for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) {
    setTabOrder(tabOrder[i], tabOrder[i + 1]);
  }

  // A page that cannot be read is reported with the store's path, since HistoryErrorWords is given
  // storePath_.
  model_.SetOnFailure([this](const HistoryReader::Failure& failure) {
    ShowStatus(QStringLiteral("无法读取查询历史：%1").arg(HistoryErrorWords(failure, storePath_)),
               StatusKind::kError);
  });

  searchTimer_ = new QTimer(this);
  searchTimer_->setSingleShot(true);
  searchTimer_->setInterval(kHistorySearchDelayMs);
  connect(searchTimer_, &QTimer::timeout, this, [this] { Refresh(); });
  // Each edit restarts the single-shot timer, so Refresh runs once typing pauses for
  // kHistorySearchDelayMs instead of querying on every letter.
  connect(search_, &QLineEdit::textChanged, this, [this] { searchTimer_->start(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { ChooseExport(); });
  connect(add, &QPushButton::clicked, this, [this] {
    // The box is cleared whenever AddWatch returns true, which includes an account that was
    // already listed.
    if (AddWatch(watchInput_->text())) watchInput_->clear();
  });
  // Enter in the box acts as a click on 添加.
  connect(watchInput_, &QLineEdit::returnPressed, add, &QPushButton::click);
  connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  // The runner owns the check button, so StartCheck runs through it.
  services_.runner.AddRunButton(check, [this, check] { StartCheck(check); });

  // The first load happens as soon as the controls exist.
  Refresh();
}

void HistoryPage::FocusStart() {
  // Builds the page first so the focus has controls to go to, even when the page has not been
  // shown yet.
  Build();
  TabPage::FocusStart();
}

void HistoryPage::showEvent(QShowEvent* event) {
  TabPage::showEvent(event);
  // Catches up on a history change that came in while the page was hidden or not yet built.
  if (Built() && stale_) Refresh();
}

bool HistoryPage::OpenStore() {
  const std::string path = services_.history.Path();
  // Reuses the open store while the history path is unchanged.
  if (store_.IsOpen() && path == storePath_) return true;
  // Set before Open so that the message for a failed open names the path that was tried.
  storePath_ = path;
  if (store_.Open(path, kHistoryPageBusyMs)) return true;
  ShowStatus(QStringLiteral("无法打开查询历史：%1").arg(StoreProblem()), StatusKind::kError);
  return false;
}

void HistoryPage::Refresh() {
  if (!Built()) return;
  stale_ = false;
  // When the store cannot be opened, both tables are emptied so rows from an earlier store do not
  // linger.
  if (!OpenStore()) {
    model_.Show({}, {});
    watch_->setRowCount(0);
    return;
  }
  model_.Show(storePath_, search_->text().trimmed().toStdString());
  ShowWatchList();
}

void HistoryPage::HistoryChanged() {
  // A hidden page is only marked stale and refreshes on its next show, so background history
  // writes do not trigger reads nobody sees.
  if (Built() && isVisible()) {
    Refresh();
  } else {
    stale_ = true;
  }
}

void HistoryPage::ShowWatchList() {
  const auto list = store_.WatchList();
  // On a read failure the rows shown before stay in the table and only the status line changes.
  if (!list) {
    ShowStatus(QStringLiteral("无法读取关注列表：%1").arg(StoreProblem()), StatusKind::kError);
    return;
  }
  watch_->setRowCount(static_cast<int>(list->size()));
  for (int row = 0; row < static_cast<int>(list->size()); ++row) {
    const history::WatchedAccount& a = (*list)[static_cast<std::size_t>(row)];
    // Falls back to the article key when no title was recorded.
    QString latest = QString::fromStdString(a.lastTitle.empty() ? a.lastKey : a.lastTitle);
    if (fresh_.count(a.account) > 0) latest.prepend(QStringLiteral("【新】"));
    const auto status = StatusNamed(a.lastStatus);
    const QStringList cells = {
        QString::fromStdString(a.account), QString::fromStdString(a.nickname), latest,
        a.lastCheckedAt > 0 ? LocalTime(a.lastCheckedAt) : QStringLiteral("未检查"),
        status ? BatchStatusWords(*status) : QString::fromStdString(a.lastStatus)};
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setToolTip(cells[column]);
      watch_->setItem(row, column, item);
    }
  }
}

bool HistoryPage::AddWatch(const QString& account) {
  // Builds the page so an account can be added before the page has ever been shown.
  Build();
  const std::string name = account.trimmed().toStdString();
  if (name.empty()) {
    ShowStatus(QStringLiteral("请输入要关注的公众号名称、微信号或原始ID"), StatusKind::kError);
    return false;
  }
  if (!OpenStore()) return false;
  bool added = false;
  if (!store_.AddWatch(name, NowSeconds(), &added)) {
    ShowStatus(QStringLiteral("无法保存关注列表：%1").arg(StoreProblem()), StatusKind::kError);
    return false;
  }
  // added is false when the account was already listed; both cases count as success.
  ShowStatus(added ? QStringLiteral("已关注：%1").arg(QString::fromStdString(name))
                   : QStringLiteral("已在关注列表中：%1").arg(QString::fromStdString(name)),
             StatusKind::kSuccess);
  ShowWatchList();
  return true;
}

void HistoryPage::RemoveSelected() {
  std::vector<std::string> accounts;
  // Account names are taken from column 0 of every selected row before anything is removed,
  // because ShowWatchList rewrites the table afterwards.
  for (const QModelIndex& row : watch_->selectionModel()->selectedRows()) {
    if (const QTableWidgetItem* item = watch_->item(row.row(), 0)) {
      accounts.push_back(item->text().toStdString());
    }
  }
  if (accounts.empty()) {
    ShowStatus(QStringLiteral("请先在关注列表中选中要移除的公众号"), StatusKind::kError);
    return;
  }
  if (!OpenStore()) return;
  for (const std::string& account : accounts) {
    bool removed = false;
    // Stops at the first failed removal; the accounts removed before it stay removed and are no
    // longer marked new.
    if (!store_.RemoveWatch(account, &removed)) {
      ShowStatus(QStringLiteral("无法保存关注列表：%1").arg(StoreProblem()), StatusKind::kError);
      return;
    }
    fresh_.erase(account);
  }
  ShowStatus(QStringLiteral("已移除 %1 个关注").arg(accounts.size()), StatusKind::kSuccess);
  ShowWatchList();
}

void HistoryPage::StartCheck(QPushButton* run) {
  // Looks at the watch table as last drawn, not at the store.
  if (watch_->rowCount() == 0) {
    ShowStatus(QStringLiteral("关注列表是空的：先输入公众号名称并按 添加"), StatusKind::kError);
    return;
  }
  // Cleared so the 【新】 marks reflect only this run.
  fresh_.clear();
  ShowStatus(QStringLiteral("正在检查 1/%1…").arg(watch_->rowCount()), StatusKind::kProgress);
  // Copies of the settings and the path go into the worker by value, so the worker does not read
  // services_ from its thread.
  FetchSettings fetch = services_.fetch;
  const std::string path = services_.history.Path();
  const int total = watch_->rowCount();
  services_.runner.Start(run, [this, fetch, path, total](
                                  const ToolRunner::Context& context) mutable -> ToolRunner::Step {
    // Opened on the worker thread, separate from store_, which the GUI thread keeps using
    // meanwhile.
    history::HistoryStore store;  // this thread's own
    history::WatchCheck result;
    if (!store.Open(path)) {
      result.end = history::WatchCheck::End::kHistoryFailed;
      result.error = store.Error();
    } else {
      // Points the fetches at the runner's cancel flag, so 停止 can end a run partway.
      fetch.cancel = &context.cancel;
      result = history::CheckWatchedAccounts(
          store, fetch, fetch.pacingSeconds, NowSeconds,
          [&context, this, total](const history::WatchChecked& checked) {
            // Each account's result is posted to the GUI thread, which marks an account that got
            // an article and redraws the list and the progress line.
            context.post([this, checked, total] {
              if (checked.article) fresh_.insert(checked.account.account);
              ShowWatchList();
              ShowStatus(QStringLiteral("正在检查 %1/%2…")
                             .arg(std::min(watch_->rowCount(), total))
                             .arg(total),
                         StatusKind::kProgress);
            });
          });
    }
    const HistoryFailure failure = FailureOf(store);  // read when result.end says it failed
    // The returned function carries the result, the failure and the path by value into
    // ShowCheckEnd.
    return [this, result, failure, path] { ShowCheckEnd(result, failure, path); };
  });
}

void HistoryPage::ShowCheckEnd(const history::WatchCheck& run, const HistoryFailure& failure,
                               const std::string& path) {
  using End = history::WatchCheck::End;
  Refresh();  // the new articles in the table, the checks in the watch list
  switch (run.end) {
    case End::kDone:
      ShowStatus(run.fresh > 0
                     ? QStringLiteral("检查完成：%1 个公众号，%2 篇新文章").arg(run.checked).arg(run.fresh)
                     : QStringLiteral("检查完成：%1 个公众号，没有新文章").arg(run.checked),
                 StatusKind::kSuccess);
      break;
    case End::kBackingOff:
      // An earlier block is still in force, so nothing was checked; the line shows when checks may
      // resume and about how many minutes remain.
      ShowStatus(QStringLiteral("搜狗曾要求验证，%1 之前不再检查（还需约 %2 分钟）")
                     .arg(LocalTime(run.backoff.blockedUntil), MinutesUntil(run.backoff.blockedUntil)),
                 StatusKind::kError);
      break;
    case End::kBlocked:
      ShowStatus(QStringLiteral("搜狗要求验证，已在“%1”停下；%2 之后再检查（%3 分钟）")
                     .arg(QString::fromStdString(run.blockedAt), LocalTime(run.backoff.blockedUntil))
                     .arg(run.backoff.waitSeconds / 60),
                 StatusKind::kError);
      break;
    case End::kCancelled:
      ShowStatus(QStringLiteral("已取消：检查了 %1/%2 个公众号").arg(run.checked).arg(run.watched),
                 StatusKind::kNote);
      break;
    case End::kHistoryFailed:
      ShowStatus(QStringLiteral("无法使用查询历史：%1").arg(HistoryErrorWords(failure, path)),
                 StatusKind::kError);
      break;
  }
}

void HistoryPage::ChooseExport() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("导出历史"), QStringLiteral("查询历史.xlsx"),
      QStringLiteral("Excel 工作簿 (*.xlsx);;CSV (*.csv);;JSON 行 (*.json)"));
  // A cancelled dialog returns an empty path and nothing is written.
  if (path.isEmpty()) return;
  const ExportResult done = ExportTo(path);
  // A failed export gets an error box as well as the status line that ExportTo sets.
  if (!done.ok) services_.ui.ShowErrorNotice(QStringToText(done.error));
}

ExportResult HistoryPage::ExportTo(const QString& path) {
  Build();
  if (!OpenStore()) return {false, QStringLiteral("无法打开查询历史：%1").arg(StoreProblem())};
  std::vector<history::LookupRecord> records;
  std::vector<QStringList> rows;
  // Reads every record matching the model's search text from the store, not only the pages loaded
  // so far, so the export is not limited to rows scrolled into view.
  const bool read = store_.ForEach({.text = model_.SearchText()}, [&](const history::LookupRecord& r) {
    records.push_back(r);
    rows.push_back(HistoryTableRow(r));
    return true;
  });
  ExportResult done;
  if (!read) {
    done = {false, QStringLiteral("无法读取查询历史：%1").arg(StoreProblem())};
  } else {
    done = ExportHistoryRecords(path, HistoryTableHeaders(), records, rows);
  }
  if (done.ok) {
    ShowStatus(QStringLiteral("已导出 %1 行到 %2").arg(records.size()).arg(path), StatusKind::kSuccess);
  } else {
    ShowStatus(done.error, StatusKind::kError);
  }
  return done;
}

QString HistoryPage::StoreProblem() const {
  // Describes the last failure of the GUI thread's store in words, naming the path it was opened
  // with.
  return HistoryErrorWords(FailureOf(store_), storePath_);
}

void HistoryPage::CopySelection() {
  const CopiedCells cells = SelectedCells(*table_);
  // With nothing selected, the clipboard and the status line stay as they were.
  if (cells.count == 0) return;
  services_.ui.SetClipboardText(QStringToText(cells.text));
  ShowStatus(CopiedCellsStatus(cells, HistoryTableHeaders()), StatusKind::kSuccess);
}

}  // namespace gavrel
