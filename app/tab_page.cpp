/*
 * Manages an empty page widget whose controls are children of the tab control. The controls are
 * held by QPointer, so any that are destroyed are skipped. Build calls MakeControls once, and
 * subclasses use AddControls, Control, SetStatusLine and WireCopyButtons there to set up their
 * controls. The status line is either a named control or a widget passed in, and its text at setup
 * is kept as the note. ShowStatus writes a StatusLine with its kind, or any other widget as plain
 * text. Lambdas keep references to ui and runner, so these must outlive the connections.
 */
#include "app/tab_page.h"

#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/control_factory.h"
#include "app/resize_rule.h"
#include "app/tool_runner.h"
#include "app/widget_controls.h"
#include "app/widget_text.h"

namespace gavrel {

TabPage::TabPage(QTabWidget* tabs) : QWidget(tabs), tabs_(tabs) {}

// built_ is set before MakeControls, so a Build reached again from inside it does nothing.
void TabPage::Build() {
  if (built_) return;
  built_ = true;
  MakeControls();
  // Only the page that is the current tab at build time shows its controls; SetControlsVisible
  // switches them later.
  SetControlsVisible(tabs_->currentWidget() == this);
}

void TabPage::SetControlsVisible(bool visible) {
  for (const auto& control : controls_) {
    if (control) control->setVisible(visible);
  }
}

void TabPage::AddControls(std::span<const ControlRow> rows) {
  for (const ControlRow& row : rows) {
    QWidget* control = MakeControl(row, tabs_);
    JoinPlaceGroup(control, this);
    // Each control starts hidden, so a page that is not current shows nothing until it is switched
    // to.
    control->hide();
    controls_.emplace_back(control);
  }
  // The tab control is fitted after every call with the size the table's places are measured for.
  FitToHost(tabs_, QSize(kTabsWidth, kTabsHeight));
}

void TabPage::WireCopyButtons(std::span<const CopyPair> pairs, Controls& ui) {
  for (const CopyPair& pair : pairs) {
    auto* button = qobject_cast<QAbstractButton*>(Control(pair.button));
    // A row whose button is missing or is not a button is skipped, and its box does not become a
    // result box.
    if (button == nullptr) continue;
    AddResultBox(pair.box);
    // The name is copied because the lambda outlives the CopyPair.
    const std::string box = pair.box;
    const QString what = QString::fromUtf8(pair.what);
    connect(button, &QAbstractButton::clicked, this, [this, &ui, box, what] {
      const Text text = ui.GetControlText(box);
      ui.SetClipboardText(text);
      // An empty box is still put on the clipboard, which clears it, and the status says so as a
      // note.
      if (text.empty()) {
        ShowStatus(what + QStringLiteral("为空，剪贴板已清空"), StatusKind::kNote);
      } else {
        ShowStatus(QStringLiteral("已复制") + what + QStringLiteral("：") + TextToQString(text),
                   StatusKind::kSuccess);
      }
    });
  }
}

void TabPage::AddResultBox(const char* name) {
  if (QWidget* box = Control(name)) results_.emplace_back(box);
}

bool TabPage::HoldsUncopiedResult(const std::function<bool(const QString&)>& copied) const {
  for (const auto& box : results_) {
    if (!box) continue;
    const QString text = WidgetText(box);
    // Empty boxes never count as uncopied; the first non-empty box that copied rejects decides.
    if (!text.isEmpty() && !copied(text)) return true;
  }
  return false;
}

void TabPage::FocusStart() {
  if (status_) {
    status_->setFocus(Qt::TabFocusReason);
    return;
  }
  const std::vector<QWidget*> chain = TabChain();
  if (!chain.empty()) chain.front()->setFocus(Qt::TabFocusReason);
}

std::vector<QWidget*> TabPage::TabChain() const {
  std::vector<QWidget*> chain;
  if (status_) chain.push_back(status_.data());
  for (const auto& control : controls_) {
    // Controls without Tab focus are left out, and the rest keep the order of the control table.
    if (control && control->focusPolicy() & Qt::TabFocus) chain.push_back(control.data());
  }
  return chain;
}

void TabPage::SetStatusLine(const char* label, QWidget* box, const ToolRunner& runner) {
  status_ = Control(label);
  note_ = WidgetText(status_);
  const auto edited = [this, &runner] {
    // While a run is under way, edits leave the run's status in place.
    if (!runner.Busy()) ShowNote();
  };
  // Only the user's edits: the line edit's textEdited leaves out the
  // program's own writes. The multi-line box has no such signal; the program
  // writes into it only at the end of a run, before it sets the status.
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    connect(line, &QLineEdit::textEdited, this, edited);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
    connect(multi, &QPlainTextEdit::textChanged, this, edited);
  }
}

void TabPage::UseStatusLine(QWidget* line) {
  status_ = line;
  note_ = WidgetText(line);
}

void TabPage::RunOnEnter(QWidget* box, QAbstractButton* run, const ToolRunner& runner) {
  auto* line = qobject_cast<QLineEdit*>(box);
  if (line == nullptr || run == nullptr) return;
  connect(line, &QLineEdit::returnPressed, this, [run, &runner] {
    // Both checks keep Enter from starting a second run or clicking a disabled button.
    if (!runner.Busy() && run->isEnabled()) run->click();
  });
}

void TabPage::ShowStatus(const QString& text, StatusKind kind) {
  // Only a StatusLine takes the kind; a plain widget gets the text without any colour change.
  if (auto* line = qobject_cast<StatusLine*>(status_.data())) {
    line->SetStatus(text, kind);
  } else if (status_) {
    SetWidgetText(status_, text);
    status_->setToolTip(text);  // a long notice may not fit the line
  }
}

void TabPage::ShowNote() {
  ShowStatus(note_, StatusKind::kNote);
  // ShowStatus set the tooltip to the note, so it is cleared here and the note shows no tooltip.
  if (status_) status_->setToolTip({});
}

// This is a linear search by objectName; the first match wins. A destroyed or unknown control
// gives null.
QWidget* TabPage::Control(const char* name) const {
  const QString wanted = QString::fromUtf8(name);
  for (const auto& control : controls_) {
    if (control && control->objectName() == wanted) return control.data();
  }
  return nullptr;
}

}  // namespace gavrel
