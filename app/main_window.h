// app/main_window.h
//
// The program's one window: the tab control 高级选择夹 with its five pages
// at the top (the three tools, then 批量查询 and 历史), the three link buttons
// below it. Only what the first frame shows is made before it: page 1's
// controls. Right after the first paint (or kFinishStartUpLatestMs after
// the first show, for a window that is not painted) the window finishes its
// start-up: it makes the controls of pages 2 and 3, sets the program
// icon (artwork.h) as the application's, for the window and its dialogs,
// and readies the request engine on a thread of its own (WarmUpWebVisits,
// http/http.h: the window loads libcurl only then, or at its first lookup
// if that comes sooner).
// Pages 2 and 3 are made earlier when first needed: their tab is chosen, or
// a control of theirs is asked for by name through controls(). The controls
// of 批量查询 and 历史 are made the first time each is shown (batch_page.h,
// history_page.h). Every lookup is kept in the lookup history
// (lookup_history.h) unless the 设置 dialog turned that off.
// A .txt or .csv file dropped on the window goes to 批量查询's links box. The client
// area is 504 x 412 and cannot be resized or maximised; the window opens
// centred on the primary screen with page 1 selected and the focus on the
// note 透明标签1, so both query boxes keep their hints. The Tab key visits
// each page from top to bottom (query box, run button, then each result box
// with its copy button), then the link buttons.
//
// The tools run one at a time on the window's ToolRunner (tool_runner.h):
// the window answers the user during a run. Esc cancels a run under way.
// With none it closes the window, unless the focused control takes the key
// itself, a result box holds a result that was not copied (the status line
// then says how to close), or a run was cancelled less than 2 seconds ago
// (a second press meant for the run). Ctrl+Q and the close button always
// close; Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch pages
// from any control (window_keys.h) and put the focus on the new page's
// status line. Enter never moves the focus. Closing the window during a run
// cancels it and closes at once (the run's thread is joined within the
// engine's cancel bound, and nothing of it is shown).
//
// Under a dark desktop theme every caption stays readable (widget_text.h),
// also when the theme changes while the window is open.
// Example: MainWindow window; window.show(); window.controls().GetControlText("编辑框_原始ID");
#pragma once

#include <array>
#include <cstddef>

#include <QTimer>
#include <QWidget>

#include <memory>
#include <thread>

#include "app/tab_page.h"
#include "app/tool_runner.h"
#include "app/tool_settings.h"
#include "app/widget_controls.h"
#include "lookups/fetch.h"

class QTabWidget;

namespace gavrel {

class BatchPage;
class HistoryPage;
class LookupHistory;
class SettingsDialog;

inline constexpr int kClientWidth = 504;
inline constexpr int kClientHeight = 412;
inline constexpr int kEscapeAfterCancelMs = 2000;
inline constexpr int kFinishStartUpLatestMs = 250;
inline constexpr char kUncopiedResultsNotice[] = "还有未复制的结果；按 Ctrl+Q 关闭窗口";

class MainWindow final : public QWidget {
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  // Takes the controls down while the operations their handlers use are
  // still there: a box losing the focus on the way out runs its handler.
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The control operations over this window's controls, for the tools.
  [[nodiscard]] Controls& controls() { return ui_; }
  [[nodiscard]] QTabWidget* tabs() const { return tabs_; }
  [[nodiscard]] ToolRunner& runner() { return runner_; }
  // Page 4, built the first time it is shown.
  [[nodiscard]] BatchPage* batchPage() const { return batch_; }
  // Page 5, built the first time it is shown.
  [[nodiscard]] HistoryPage* historyPage() const { return historyPage_; }

  // The settings every tool's fetches use from the next run on (time-out,
  // proxy, ...); the runner adds its cancel flag. Default: the engine's.
  // Their Sogou cookie jar is always the window's own (see sogouCookies_).
  void SetFetchSettings(const FetchSettings& settings);
  // The user's settings (proxy, pause, time-out) into the fetch settings.
  void UseToolSettings(const ToolSettings& values);
  [[nodiscard]] const ToolSettings& toolSettings() const { return toolSettings_; }
  // Opens the 设置 dialog (the gear button 按钮_设置 and the window's
  // context menu do); 确定 saves the values with QSettings and uses them
  // from the next run on. Returns the dialog, which closes itself.
  SettingsDialog* OpenSettings();
  [[nodiscard]] const FetchSettings& fetchSettings() const { return fetch_; }
  // Where every lookup of the window is kept (lookup_history.h).
  [[nodiscard]] LookupHistory& history() { return *history_; }

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The first paint has the start-up finished once the frame is out.
  void paintEvent(QPaintEvent* event) override;
  // Larger than the default size: the boxes and the table grow
  // (resize_rule.h); the default size is the least.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The pages of the three tools; the first is built with the window.
  static constexpr std::size_t kToolPages = 3;

  // Builds pages 2 and 3 where they are not built yet, and the Tab order
  // with them.
  void BuildToolPages();
  // Builds pages 2 and 3 and sets the program icon; later calls do nothing.
  void FinishStartUp();
  void AddLinkButtons();
  // The page step pages after (or before, for a negative step) the
  // current one, round the ends.
  void StepPage(int step);
  [[nodiscard]] bool HoldsUncopiedResult() const;
  void CentreOnPrimaryScreen();
  void SetTabOrder();
  // The window's background: the theme's button face.
  void UseButtonFace();

  WidgetControls ui_;
  // Sogou's cookies for the window's whole life, as a browser keeps them:
  // every search (page 2, the batch page) sends them and adds what it
  // receives. One run at a time uses them (the runner runs one tool at a
  // time), on its worker thread; the GUI thread never touches them.
  Text sogouCookies_;
  FetchSettings fetch_{.sogouCookies = &sogouCookies_};
  std::unique_ptr<LookupHistory> history_;  // before the pages, which use it
  ToolSettings toolSettings_;
  ToolRunner runner_;
  QTabWidget* tabs_ = nullptr;
  std::array<TabPage*, 5> pages_{};
  BatchPage* batch_ = nullptr;
  HistoryPage* historyPage_ = nullptr;
  bool shownBefore_ = false;
  bool firstPainted_ = false;
  bool startUpFinished_ = false;
  QTimer finishStartUp_;
  bool themeRefreshQueued_ = false;
  // Readies the request engine once the start-up is finished; joined when
  // the window goes (the engine touches nothing of the window's).
  std::jthread engineWarmUp_;
};

}  // namespace gavrel
