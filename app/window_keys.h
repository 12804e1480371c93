// app/window_keys.h
//
// The window's own keys, whichever control of the window has the focus and
// whether or not that control would take the key itself:
//   Ctrl+Tab, Ctrl+PgDn              the next page (after the last: the first)
//   Ctrl+Shift+Tab, Ctrl+PgUp        the previous page
//   Ctrl+Q                           close the window
// The keys are caught before the focused control sees them (an application
// event filter that looks only at key presses aimed at this window's
// widgets), so a line edit, a multi-line box or a table never keeps them.
// Keys aimed at other windows (a dialog, a notice) are left alone.
// Example: new WindowKeys(&window, [&](int step) { SwitchPage(step); }, [&] { window.close(); });
//
// Threads: GUI thread only.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace gavrel {

enum class WindowKey { kNone, kNextPage, kPreviousPage, kClose };

// What the key press means to the window; kNone for any other key.
[[nodiscard]] WindowKey WindowKeyOf(const QKeyEvent& event);

class WindowKeys final : public QObject {
 public:
  // Owned by window; stepPage gets +1 or -1.
  WindowKeys(QWidget* window, std::function<void(int step)> stepPage,
             std::function<void()> close);
  ~WindowKeys() override;
  WindowKeys(const WindowKeys&) = delete;
  WindowKeys& operator=(const WindowKeys&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void(int)> stepPage_;
  std::function<void()> close_;
};

}  // namespace gavrel
