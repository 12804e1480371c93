// tests/app/startup/first_paint.h
//
// For the start-up benchmark (scripts/startup-benchmark.sh): ends the
// program as soon as the given window has been painted once, so that the
// process's run time is the time to the first painted window.
// Example: QuitAfterFirstPaint(window); return QApplication::exec();
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

namespace gavrel::benchmark {

class QuitAfterFirstPaint final : public QObject {
 public:
  explicit QuitAfterFirstPaint(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Queued: runs once this paint has been drawn and flushed.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace gavrel::benchmark
