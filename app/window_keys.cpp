#include "app/window_keys.h"

#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace gavrel {

WindowKey WindowKeyOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods =
      event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                           Qt::MetaModifier);
  const int key = event.key();
  if (mods == Qt::ControlModifier) {
    if (key == Qt::Key_Tab || key == Qt::Key_PageDown) return WindowKey::kNextPage;
    if (key == Qt::Key_PageUp) return WindowKey::kPreviousPage;
    if (key == Qt::Key_Q) return WindowKey::kClose;
  }
  // Shift+Tab arrives as Backtab on most platforms, as Tab with Shift on others.
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
      (key == Qt::Key_Backtab || key == Qt::Key_Tab)) {
    return WindowKey::kPreviousPage;
  }
  return WindowKey::kNone;
}

WindowKeys::WindowKeys(QWidget* window, std::function<void(int step)> stepPage,
                       std::function<void()> close)
    : QObject(window), window_(window), stepPage_(std::move(stepPage)), close_(std::move(close)) {
  qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
  // A shortcut override first: a control that claims the key there (a line
  // edit does for many Ctrl keys) would otherwise get it as a key press.
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || !window_ || widget->window() != window_.data()) return false;
  const WindowKey key = WindowKeyOf(*static_cast<QKeyEvent*>(event));
  if (key == WindowKey::kNone) return false;
  if (type == QEvent::ShortcutOverride) {
    event->accept();  // deliver it as a key press, which is handled below
    return true;
  }
  switch (key) {
    case WindowKey::kNextPage:
      stepPage_(+1);
      break;
    case WindowKey::kPreviousPage:
      stepPage_(-1);
      break;
    case WindowKey::kClose:
      close_();
      break;
    case WindowKey::kNone:
      break;
  }
  return true;
}

}  // namespace gavrel
