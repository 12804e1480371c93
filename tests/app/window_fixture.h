// tests/app/window_fixture.h
//
// What the window tests share: WindowTest, the base of every window test
// class (a fresh MainWindow per test function, shown and active on the
// offscreen platform, with each timed notice closed as soon as it shows);
// the window's controls by name, their texts as UTF-8 QStrings, a left click
// in the middle of a control, the clipboard's text, and a recorder of the
// timed notices that come and go during a test.
// Example:
//   class CopyTest final : public gavrel::testing::WindowTest {
//     Q_OBJECT
//    private slots:
//     void copies() {
//       Click(Control<QPushButton>(*window_, "按钮1"));
//       QCOMPARE(ClipboardText(), TextOf(*window_, "编辑框_原始ID"));
//     }
//   };
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QObject>
#include <QString>
#include <QWidget>

#include "app/main_window.h"
#include "app/timed_notice.h"
#include "tests/support/engine_routes.h"

namespace gavrel::testing {

// The fetch time-out every test window is given (each wait of a request),
// and the bounds the tests wait with, as multiples and fractions of it:
//  - a whole tool run against the loopback servers ends well within
//    RunBoundMs (a run that hangs fails instead of holding the test);
//  - a cancelled run ends within CancelBoundMs, a small fraction of the
//    time-out, so a run that was not cancelled but ran into the time-out
//    cannot pass for a cancelled one.
inline constexpr int kFetchTimeoutSeconds = 20;
inline constexpr int kRunBoundMs = 3 * kFetchTimeoutSeconds * 1000;
inline constexpr int kCancelBoundMs = kFetchTimeoutSeconds * 1000 / 4;

// Waits until the window's tool run (if any) has ended and its last step has
// run; false when it is still running after RunBoundMs.
[[nodiscard]] bool WaitForRunToEnd(MainWindow& window, int boundMs = kRunBoundMs);

// Whether the three tool pages have their controls (pages 2 and 3 are made
// after the window's first paint).
[[nodiscard]] bool ToolPagesBuilt(MainWindow& window);

// A new window, shown, exposed and active (so focus and key events work),
// its tool pages built, with the fetch time-out above; null when the
// platform never showed or painted it.
[[nodiscard]] std::unique_ptr<MainWindow> OpenMainWindow();

// The named control of the window as T, or null when there is none of that
// name and class.
template <typename T = QWidget>
[[nodiscard]] T* Control(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromUtf8(name));
}

// The control's text through GetControlText, back in UTF-8 as a QString.
[[nodiscard]] QString TextOf(MainWindow& window, const char* name);
// Sets the control's text through SetControlText from a UTF-8 QString.
void SetTextOf(MainWindow& window, const char* name, const QString& text);

// A left click in the middle of the widget, as the user makes it.
void Click(QWidget* widget);
// Key clicks sent to whichever widget has the focus now.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void TypeText(const QString& text);

[[nodiscard]] QString ClipboardText();

// A dark palette as a dark desktop theme gives the application.
[[nodiscard]] QPalette DarkPalette();
// The best contrast in the area of image between its most common colour (the
// background the text is drawn on) and any other pixel: a readable text has
// at least its stroke cores far from the background.
[[nodiscard]] double TextContrast(const QImage& image, const QRect& area);

// Records every message box that shows while it lives: caption, text, the
// window it belongs to, and how long it stayed up.
class NoticeRecorder final : public QObject {
 public:
  struct Notice {
    QString caption;
    QString text;
    bool hasParent = false;
    bool modal = false;
    bool informationIcon = false;
    qint64 shownAtMs = -1;
    qint64 closedAtMs = -1;  // -1 while still showing
  };

  NoticeRecorder();
  ~NoticeRecorder() override;

  [[nodiscard]] const std::vector<Notice>& notices() const { return notices_; }
  [[nodiscard]] QStringList texts() const;
  // Milliseconds since the recorder was made.
  [[nodiscard]] qint64 now() const { return clock_.elapsed(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<Notice> notices_;
  std::vector<std::pair<QObject*, std::size_t>> showing_;  // box, its notice
  QElapsedTimer clock_;
};

// Installs a notice shown hook for as long as it lives, then puts the one it
// replaced back. An empty hook lets notices live out their life time.
class ScopedNoticeHook final {
 public:
  explicit ScopedNoticeHook(NoticeShownHook hook);
  ~ScopedNoticeHook();
  ScopedNoticeHook(const ScopedNoticeHook&) = delete;
  ScopedNoticeHook& operator=(const ScopedNoticeHook&) = delete;

 private:
  NoticeShownHook previous_;
};

// The hook window tests run under: clicks the notice's OK button as soon as
// the notice shows, so the notice is shown, recorded and closed at once.
[[nodiscard]] NoticeShownHook CloseNoticeAtOnce();

// The base of the window test classes. Before each test function: the
// class's beforeWindow() (servers, routes), a new window, shown, exposed and
// active, in window_ (fetch time-out kFetchTimeoutSeconds), every timed
// notice closed as soon as it shows, then
// afterWindow() (choose a page). After each: the window is destroyed, then
// afterWindowClosed() (stop servers). A failed check in beforeWindow or
// afterWindow fails the test function before it runs.
class WindowTest : public QObject {
  Q_OBJECT

 protected:
  virtual void beforeWindow() {}
  virtual void afterWindow() {}
  virtual void afterWindowClosed() {}

  std::unique_ptr<MainWindow> window_;
  // Routes set by beforeWindow go into the window's fetch settings before
  // afterWindow runs, as a user's connect-to routes and root file would.
  std::unique_ptr<EngineRoutes> routes_;

 private slots:
  void init();
  void cleanup();

 private:
  std::optional<ScopedNoticeHook> notices_;
};

}  // namespace gavrel::testing
