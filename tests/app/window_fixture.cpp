/*
 * Shared helpers for the window tests: opening the main window and waiting until it is exposed,
 * active and has built its three tool pages; reading and writing controls by name through the
 * window's control table; clicks and keys sent as a user would; a dark palette and a contrast
 * measure for grabbed pictures; a recorder of message boxes; and a scoped swap of the notice-shown
 * hook. WindowTest::init installs a hook that closes every notice at once, runs the subclass's
 * beforeWindow, opens the window, applies any host routes and calls afterWindow. cleanup undoes
 * these in reverse, destroying the window before afterWindowClosed.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>

#include "app/widget_text.h"
#include "text/codepage.h"

namespace gavrel::testing {

// Spins the event loop until the runner is no longer busy; false if boundMs passes first.
bool WaitForRunToEnd(MainWindow& window, int boundMs) {
  return QTest::qWaitFor([&] { return !window.runner().Busy(); }, boundMs);
}

// A missing page, or a widget that is not a TabPage, counts as not built.
bool ToolPagesBuilt(MainWindow& window) {
  for (int i = 0; i < 3; ++i) {
    const auto* page = dynamic_cast<const TabPage*>(window.tabs()->widget(i));
    if (page == nullptr || !page->Built()) return false;
  }
  return true;
}

// Each wait uses QTest's default time-out; on any failure this returns null so init can report it
// instead of testing a half-shown window.
std::unique_ptr<MainWindow> OpenMainWindow() {
  auto window = std::make_unique<MainWindow>();
  window->SetFetchSettings({.timeoutSeconds = kFetchTimeoutSeconds});
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  // As the user meets it: the pages made after the first paint are there.
  if (!QTest::qWaitFor([&] { return ToolPagesBuilt(*window); })) return nullptr;
  return window;
}

// Goes through the window's control table, converting its Text to UTF-8, so the name is the
// control's object name.
QString TextOf(MainWindow& window, const char* name) {
  return QString::fromStdString(TextToUtf8(window.controls().GetControlText(name)));
}

void SetTextOf(MainWindow& window, const char* name, const QString& text) {
  window.controls().SetControlText(name, Utf8ToText(text.toStdString()));
}

// A null widget is ignored, so a missing control shows up as a failed check after the click rather
// than a crash here.
void Click(QWidget* widget) {
  if (widget == nullptr) return;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Sent to whichever widget has the focus; with no focused widget nothing is sent.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, key, modifiers);
}

void TypeText(const QString& text) {
  if (QWidget* focused = QApplication::focusWidget()) QTest::keyClicks(focused, text);
}

QString ClipboardText() { return QApplication::clipboard()->text(); }

// Light text #EEEEEE on a #353535 face; only the Disabled group's three text roles are greyed to
// #808080.
QPalette DarkPalette() {
  QPalette dark;
  const QColor face(0x35, 0x35, 0x35);
  const QColor text(0xEE, 0xEE, 0xEE);
  const QColor off(0x80, 0x80, 0x80);
  dark.setColor(QPalette::Window, face);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
  dark.setColor(QPalette::AlternateBase, face);
  dark.setColor(QPalette::ToolTipBase, face);
  dark.setColor(QPalette::ToolTipText, text);
  dark.setColor(QPalette::PlaceholderText, off);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::Button, face);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::BrightText, Qt::red);
  dark.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4A));
  dark.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
  dark.setColor(QPalette::Mid, QColor(0x2A, 0x2A, 0x2A));
  dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
  dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  dark.setColor(QPalette::Link, QColor(0x2A, 0x82, 0xDA));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    dark.setColor(QPalette::Disabled, role, off);
  }
  return dark;
}

// Counts every pixel colour in the area, bounds inclusive, takes the most frequent as background
// and returns the highest contrast of any colour against it, never below 1.0. On a tie the lower
// QRgb wins, since the map iterates in ascending order and only a strictly larger count replaces.
// Example: 900 pane pixels and 100 text shades make the pane the background and the strongest
// shade the result.
double TextContrast(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb background = 0;
  int most = -1;
  for (const auto& [rgb, count] : counts) {
    if (count > most) {
      most = count;
      background = rgb;
    }
  }
  double best = 1.0;
  for (const auto& [rgb, count] : counts) {
    best = std::max(best, ContrastRatio(QColor(rgb), QColor(background)));
  }
  return best;
}


// The filter sees every object's events until destruction; times are measured from this
// construction.
NoticeRecorder::NoticeRecorder() {
  clock_.start();
  qApp->installEventFilter(this);
}

NoticeRecorder::~NoticeRecorder() { qApp->removeEventFilter(this); }

QStringList NoticeRecorder::texts() const {
  QStringList all;
  for (const Notice& notice : notices_) all << notice.text;
  return all;
}

// Never consumes an event. On Show of a top-level QMessageBox a notice with closedAtMs -1 is
// appended and the box is paired with its index; on Hide the first pair for that box gets its
// close time and is dropped, so a box shown twice gives two entries.
bool NoticeRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
  auto* box = qobject_cast<QMessageBox*>(watched);
  if (box == nullptr || !box->isWindow()) return false;
  if (event->type() == QEvent::Show) {
    notices_.push_back({box->windowTitle(), box->text(), box->parentWidget() != nullptr,
                        box->isModal() || box->windowModality() != Qt::NonModal,
                        box->icon() == QMessageBox::Information, clock_.elapsed(), -1});
    showing_.emplace_back(box, notices_.size() - 1);
    return false;
  }
  for (auto it = showing_.begin(); it != showing_.end(); ++it) {
    if (it->first != box) continue;
    notices_[it->second].closedAtMs = clock_.elapsed();
    showing_.erase(it);
    break;
  }
  return false;
}

// Keeps the hook it displaced and reinstates it on destruction, so nested scopes unwind in reverse
// order.
ScopedNoticeHook::ScopedNoticeHook(NoticeShownHook hook)
    : previous_(SetNoticeShownHook(std::move(hook))) {}

ScopedNoticeHook::~ScopedNoticeHook() { SetNoticeShownHook(std::move(previous_)); }

// Clicks OK where the box has one, so the box closes through its button; otherwise ends it with
// done.
NoticeShownHook CloseNoticeAtOnce() {
  return [](QMessageBox& box) {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box.done(QMessageBox::Ok);
    }
  };
}

// The close-at-once hook goes in first so no notice raised while the window opens can block. If
// beforeWindow fails, no window is opened.
void WindowTest::init() {
  notices_.emplace(CloseNoticeAtOnce());
  beforeWindow();
  if (QTest::currentTestFailed()) return;
  window_ = OpenMainWindow();
  QVERIFY2(window_ != nullptr, "the window was never shown and active");
  if (routes_) window_->SetFetchSettings(routes_->With(window_->fetchSettings()));
  afterWindow();
}

// The window goes before afterWindowClosed, so a subclass can tear down servers the window's runs
// were using; routes and the hook go last.
void WindowTest::cleanup() {
  window_.reset();
  afterWindowClosed();
  routes_.reset();
  notices_.reset();
}

}  // namespace gavrel::testing
