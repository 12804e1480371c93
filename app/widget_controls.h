// app/widget_controls.h
//
// The control operations the tools use, over the real widgets: every
// descendant of the root widget that has an object name is a control by that
// name. Texts cross between Text (GB18030) and QString here; an unknown name
// reads as empty text and colour 0, and writing to it does nothing. Controls
// the window makes later (pages built after the first paint) are found too:
// a name not found asks the window to make them (SetMakeMissing), then looks
// again.
// Example: WidgetControls ui(&window); ui.SetControlText("编辑框_原始ID", id);
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include "app/controls.h"

class QWidget;

namespace gavrel {

class WidgetControls final : public Controls {
 public:
  // Indexes the named descendants of root as they are now; controls made
  // later are found by a search on first use.
  explicit WidgetControls(QWidget* root);

  [[nodiscard]] Text GetControlText(std::string_view name) override;
  void SetControlText(std::string_view name, std::string_view text) override;
  void AppendControlText(std::string_view name, std::string_view text) override;
  [[nodiscard]] std::uint32_t GetControlTextColor(std::string_view name) override;
  void SetControlTextColor(std::string_view name, std::uint32_t color) override;
  void FocusControl(std::string_view name) override;
  void SetClipboardText(std::string_view text) override;
  void ShowTimedNotice(std::string_view text) override;
  void ShowErrorNotice(std::string_view text) override;

  // Whether text went to the clipboard through SetClipboardText since the
  // window opened, or is part of what the clipboard holds now (the user's
  // own Ctrl+C).
  [[nodiscard]] bool WasCopied(const QString& text) const;

  // The widget of the named control, or null. A name not among the
  // widgets now calls the make-missing function (once per search, never
  // from inside itself), then searches again.
  [[nodiscard]] QWidget* Find(std::string_view name);

  // What makes the controls not made yet; empty: nothing (the default).
  void SetMakeMissing(std::function<void()> makeMissing) { makeMissing_ = std::move(makeMissing); }

 private:
  QPointer<QWidget> root_;
  QHash<QString, QPointer<QWidget>> byName_;
  QSet<QString> copied_;
  std::function<void()> makeMissing_;
  bool making_ = false;
};

// Text <-> QString through UTF-16.
[[nodiscard]] QString TextToQString(std::string_view text);
[[nodiscard]] Text QStringToText(const QString& text);

}  // namespace gavrel
