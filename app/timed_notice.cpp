#include "app/timed_notice.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace gavrel {
namespace {

// The tests' shown hook; GUI thread only.
NoticeShownHook& ShownHook() {
  static NoticeShownHook hook;
  return hook;
}

// Puts the arrow on top of any busy cursor for as long as it lives.
class ArrowCursor final {
 public:
  ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
  ArrowCursor(const ArrowCursor&) = delete;
  ArrowCursor& operator=(const ArrowCursor&) = delete;
};

// Shows the box and waits until it closes, or until lifetimeMs have passed
// (0: no time limit).
void ShowNoticeBox(QMessageBox::Icon icon, const char* caption, const QString& text,
                   int lifetimeMs);

}  // namespace

NoticeShownHook SetNoticeShownHook(NoticeShownHook hook) {
  return std::exchange(ShownHook(), std::move(hook));
}

int NoticeLifetimeMs(const QString& text) {
  constexpr int kShortText = 8;
  constexpr int kPerCharacterMs = 250;
  constexpr int kLongestMs = 20000;
  const qsizetype extra = qMax<qsizetype>(0, text.size() - kShortText);
  return static_cast<int>(
      qMin<qint64>(kLongestMs, kNoticeLifetimeMs + static_cast<qint64>(extra) * kPerCharacterMs));
}

void ShowTimedNoticeBox(const QString& text) {
  ShowNoticeBox(QMessageBox::Information, kNoticeCaption, text, NoticeLifetimeMs(text));
}

void ShowErrorNoticeBox(const QString& text) {
  ShowNoticeBox(QMessageBox::Critical, kErrorNoticeCaption, text, 0);
}

namespace {

void ShowNoticeBox(QMessageBox::Icon icon, const char* caption, const QString& text,
                   int lifetimeMs) {
  QMessageBox box(icon, QString::fromUtf8(caption), text, QMessageBox::Ok);
  box.setWindowModality(Qt::NonModal);
  box.setTextFormat(Qt::PlainText);

  QEventLoop loop;
  QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &box, [&box] { box.done(QMessageBox::Ok); });

  ArrowCursor arrow;
  box.show();
  if (lifetimeMs > 0) timeout.start(lifetimeMs);
  // A copy, so that a hook that installs another hook stays alive while it runs.
  if (const NoticeShownHook hook = ShownHook()) hook(box);
  // The loop also ends when the application quits, so the wait is bounded
  // by the timer either way (an error notice waits for the user).
  if (box.isVisible()) loop.exec();
  box.hide();
}

}  // namespace

}  // namespace gavrel
