// app/tab_page.h
//
// What the three tab pages share. A page is the (empty) widget the tab
// control shows for its tab; the page's controls are children of the tab
// control itself, so that each sits at its control-table place measured
// from the tab control's own top-left corner, whatever the height of the
// tab bar in the current style. The page shows its controls while its tab
// is selected and hides them otherwise.
//
// A page with a tool has a status line: the grey note under its query box.
// It says what the tool will copy; while the tool runs it shows the run's
// state ("正在获取…"), afterwards what happened ("已复制微信号：…", or the
// notice of a failure), until the next run, or until the user edits the
// query box while no run is under way: then the note comes back. A copy
// button says there what it copied ("已复制原始ID：gh_…"). The line's colour
// tells a note, a run going on, a success and an error apart (status_line.h).
//
// A page's controls are made by Build, once: the window builds page 1 with
// itself and the other pages later (main_window.h says when). Until then the
// page is the empty widget alone: no controls, no Tab chain, no result.
//
// A page knows its result boxes (the boxes of its copy buttons, and any it
// adds), so that the window can tell whether a result is still uncopied.
// Example: class ArticleAccountPage final : public TabPage { ... AddControls(kRows); }
#pragma once

#include <functional>
#include <span>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/control_table.h"
#include "app/controls.h"
#include "app/status_line.h"
#include "lookups/fetch.h"

class QAbstractButton;
class QTabWidget;

namespace gavrel {

class LookupHistory;
class ToolRunner;

// What a page's tool works with: the control operations, the one runner of
// the window, the window's fetch settings (the runner adds its cancel flag
// to a copy for each run) and the lookup history every lookup is kept in.
struct PageServices {
  Controls& ui;
  ToolRunner& runner;
  const FetchSettings& fetch;
  LookupHistory& history;
};

// The tab control's size in a window of the default size; the controls'
// places in the control tables are for it.
inline constexpr int kTabsWidth = 504;
inline constexpr int kTabsHeight = 368;

class TabPage : public QWidget {
 public:
  // Makes the page's controls (MakeControls) the first time; later calls do
  // nothing. The controls show when the page is the current one.
  void Build();
  [[nodiscard]] bool Built() const { return built_; }

  // Shows or hides every control of the page.
  void SetControlsVisible(bool visible);
  [[nodiscard]] const std::vector<QPointer<QWidget>>& PageControls() const { return controls_; }
  // The controls that take the Tab key, in the order the key visits them:
  // the status line first (it holds the focus when the window opens; it
  // takes no focus itself), then the page from top to bottom, each row from
  // left to right, as the control table lists them.
  [[nodiscard]] std::vector<QWidget*> TabChain() const;

  // The status line's text; ShowNote puts the note back.
  void ShowStatus(const QString& text, StatusKind kind = StatusKind::kProgress);
  void ShowNote();
  [[nodiscard]] QWidget* StatusWidget() const { return status_.data(); }

  // Moves the focus to where the page starts: its status line (which
  // leaves the query box's hint alone), else its first control.
  virtual void FocusStart();
  // Whether a result box holds a text that was not copied: copied(text)
  // says whether the text went to the clipboard.
  [[nodiscard]] virtual bool HoldsUncopiedResult(
      const std::function<bool(const QString&)>& copied) const;
  // Makes the named control of this page a result box.
  void AddResultBox(const char* name);

 protected:
  explicit TabPage(QTabWidget* tabs);
  [[nodiscard]] QTabWidget* Tabs() const { return tabs_; }

  // Makes the controls and wires them; called once, by Build.
  virtual void MakeControls() = 0;

  // Makes the rows' widgets as children of the tab control, hidden, placed
  // for the tab control's size now (resize_rule.h).
  void AddControls(std::span<const ControlRow> rows);
  // Each copy button puts the text its box holds now on the clipboard and
  // says so on the status line; its box becomes a result box.
  void WireCopyButtons(std::span<const CopyPair> pairs, Controls& ui);
  // The named control of this page, or null.
  [[nodiscard]] QWidget* Control(const char* name) const;
  // Makes the named label the page's status line; its text now is the note.
  // Edits of box by the user bring the note back while no run is under way.
  void SetStatusLine(const char* label, QWidget* box, const ToolRunner& runner);
  // Makes line (a child of the page, not of the control table) the page's
  // status line; its text now is the note.
  void UseStatusLine(QWidget* line);
  // Enter in the single-line box clicks run while no run is under way.
  void RunOnEnter(QWidget* box, QAbstractButton* run, const ToolRunner& runner);

 private:
  QTabWidget* tabs_;
  bool built_ = false;
  std::vector<QPointer<QWidget>> controls_;
  std::vector<QPointer<QWidget>> results_;
  QPointer<QWidget> status_;
  QString note_;
};

}  // namespace gavrel
