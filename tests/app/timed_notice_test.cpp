// The self-closing notice: an information box with OK and the caption
// "本信息框自动关闭", owned by no window and not modal, gone after about
// its life time (or on OK), and the call returns only once it has closed.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

QMessageBox* ShowingBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Waits that prove a notice closed before its own timer could close it (Qt's
// coarse timers fire up to 5% early).
bool ClosedEarly(qint64 elapsedMs) { return elapsedMs < kNoticeLifetimeMs * 9 / 10; }

}  // namespace

// The other window tests close every notice as soon as it shows; here each
// test installs its own hook (or none) over that.
class TimedNoticeTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void closesItselfAfterItsLifeTime() {
    const ScopedNoticeHook letItLive{NoticeShownHook{}};
    NoticeRecorder recorder;
    QElapsedTimer clock;
    clock.start();
    window_->controls().ShowTimedNotice("\xC7\xEB\xCA\xE4\xC8\xEB\xCE\xA2\xD0\xC5\xC1\xB4\xBD\xD3");
    const qint64 took = clock.elapsed();
    // Qt's coarse timers may fire up to 5% early; a loaded machine may be late.
    QVERIFY2(took >= kNoticeLifetimeMs * 9 / 10 && took < 4 * kNoticeLifetimeMs,
             qPrintable(QString::number(took)));

    QCOMPARE(recorder.notices().size(), std::size_t{1});
    const auto& notice = recorder.notices().front();
    QCOMPARE(notice.text, QStringLiteral("请输入微信链接"));
    QCOMPARE(notice.caption, QStringLiteral("本信息框自动关闭"));
    QVERIFY(notice.informationIcon);
    QVERIFY(!notice.hasParent);
    QVERIFY(!notice.modal);
    QVERIFY(notice.closedAtMs >= 0);  // closed before the call returned
    QVERIFY(ShowingBox() == nullptr);
  }

  void hasOneOkButtonThatClosesItEarly() {
    int buttons = -1;
    QString okText;
    const ScopedNoticeHook clickOk{[&](QMessageBox& box) {
      QTimer::singleShot(0, &box, [&] {
        buttons = static_cast<int>(box.buttons().size());
        okText = box.button(QMessageBox::Ok) ? box.button(QMessageBox::Ok)->text() : QString();
        Click(box.button(QMessageBox::Ok));
      });
    }};
    QElapsedTimer clock;
    clock.start();
    window_->controls().ShowTimedNotice("ok?");
    QVERIFY2(ClosedEarly(clock.elapsed()), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(buttons, 1);
    QVERIFY(!okText.isEmpty());
    QVERIFY(ShowingBox() == nullptr);
  }

  void theWindowStaysUsableMeanwhile() {
    SetTextOf(*window_, "编辑框_原始ID", QStringLiteral("gh_during"));
    window_->controls().SetClipboardText("before");
    bool boxWasUp = false;
    // Runs in the notice's wait: a click on the window while the box is up.
    const ScopedNoticeHook clickTheWindow{[&](QMessageBox& box) {
      QTimer::singleShot(0, &box, [&] {
        boxWasUp = box.isVisible();
        Click(Control(*window_, "按钮1"));
        box.done(QMessageBox::Ok);
      });
    }};
    window_->controls().ShowTimedNotice("busy");
    QVERIFY(boxWasUp);
    QCOMPARE(ClipboardText(), QStringLiteral("gh_during"));
  }

  void closesOnItsCloseButton() {
    const ScopedNoticeHook closeIt{[](QMessageBox& box) {
      QTimer::singleShot(0, &box, [&box] { box.close(); });
    }};
    QElapsedTimer clock;
    clock.start();
    window_->controls().ShowTimedNotice("closed by hand");
    QVERIFY2(ClosedEarly(clock.elapsed()), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(ShowingBox() == nullptr);
  }
};

QTEST_MAIN(TimedNoticeTest)
#include "timed_notice_test.moc"
