/*
 * Implements the tools' named-control operations over Qt widgets. The constructor indexes the
 * root's named descendants once; Find answers from that index, then from a live search, and last
 * by running the make-missing callback and searching again, caching each hit. The text, colour and
 * focus calls all go through Find, so an unknown name reaches the widget_text helpers as null or
 * is skipped. Clipboard copies are remembered for WasCopied.
 */
#include "app/widget_controls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "app/timed_notice.h"
#include "app/widget_text.h"
#include "text/codepage.h"

namespace gavrel {

QString TextToQString(std::string_view text) {
  return QString::fromStdU16String(TextToUtf16(text));
}

Text QStringToText(const QString& text) {
  return Utf16ToText(text.toStdU16String());
}

WidgetControls::WidgetControls(QWidget* root) : root_(root) {
  if (root == nullptr) return;
  const auto widgets = root->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    const QString name = widget->objectName();
    // When two descendants share a name, the first one findChildren returns is kept.
    if (!name.isEmpty() && !byName_.contains(name)) byName_.insert(name, widget);
  }
}

QWidget* WidgetControls::Find(std::string_view name) {
  const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (key.isEmpty() || root_.isNull()) return nullptr;
  auto found = byName_.constFind(key);
  // Entries are QPointers, so one whose widget was deleted reads null and falls through to a fresh
  // search.
  if (found != byName_.constEnd() && !found->isNull()) return found->data();
  QWidget* widget = root_->findChild<QWidget*>(key);
  // making_ stops a Find made from inside the callback from running it again; root_ is checked
  // again afterwards because the callback runs other code.
  if (widget == nullptr && makeMissing_ && !making_) {
    making_ = true;
    makeMissing_();
    making_ = false;
    if (!root_.isNull()) widget = root_->findChild<QWidget*>(key);
  }
  if (widget != nullptr) byName_.insert(key, widget);
  return widget;
}

Text WidgetControls::GetControlText(std::string_view name) {
  return QStringToText(WidgetText(Find(name)));
}

void WidgetControls::SetControlText(std::string_view name, std::string_view text) {
  if (QWidget* widget = Find(name)) SetWidgetText(widget, TextToQString(text));
}

void WidgetControls::AppendControlText(std::string_view name, std::string_view text) {
  if (QWidget* widget = Find(name)) AppendWidgetText(widget, TextToQString(text));
}

std::uint32_t WidgetControls::GetControlTextColor(std::string_view name) {
  return WidgetTextColor(Find(name));
}

void WidgetControls::SetControlTextColor(std::string_view name, std::uint32_t color) {
  SetWidgetTextColor(Find(name), color);
}

void WidgetControls::FocusControl(std::string_view name) {
  if (QWidget* widget = Find(name)) widget->setFocus(Qt::OtherFocusReason);
}

void WidgetControls::SetClipboardText(std::string_view text) {
  const QString copied = TextToQString(text);
  // Every copied text stays in the set while this object lives, so WasCopied still says true after
  // the user copies something else.
  copied_.insert(copied);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(copied, QClipboard::Clipboard);
  }
}

bool WidgetControls::WasCopied(const QString& text) const {
  if (copied_.contains(text)) return true;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // A substring test: "abc" counts as copied while the clipboard holds "xabcx".
  return clipboard != nullptr && clipboard->text(QClipboard::Clipboard).contains(text);
}

void WidgetControls::ShowTimedNotice(std::string_view text) {
  ShowTimedNoticeBox(TextToQString(text));
}

void WidgetControls::ShowErrorNotice(std::string_view text) {
  ShowErrorNoticeBox(TextToQString(text));
}

}  // namespace gavrel
