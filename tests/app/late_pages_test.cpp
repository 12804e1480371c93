// Pages 2 and 3 are made after the window's first paint: the first frame
// holds all of page 1 and the link buttons; a control of a page not made yet
// is found by name and works; Ctrl+Tab reaches a page not made yet; the Tab
// order and the start-up's end are the same whichever way the pages came; a
// window that is never painted still finishes its start-up; the settings
// gear is drawn without a font.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "app/tab_page.h"
#include "app/widget_text.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// What page 1 and the bottom row show in the first frame.
constexpr const char* kFirstFrameControls[] = {
    "高级选择夹",     "透明标签2",      "编辑框_查询公众号id", "透明标签1",
    "按钮_提取公众号ID", "透明标签3",   "编辑框_原始ID",     "按钮1",
    "透明标签4",      "编辑框_微信号",  "按钮2",             "透明标签5",
    "编辑框_昵称",    "按钮3",          "透明标签17",        "编辑框_发布日期",
    "按钮13",         "透明标签6",      "编辑框_图文标题",   "按钮4",
    "透明标签7",      "编辑框_图文简介", "按钮5",            "透明标签8",
    "编辑框_微信链接1", "按钮6",        "超级按钮3",         "超级按钮1",
    "超级按钮2",      "按钮_设置",
};

bool PageBuilt(MainWindow& window, int index) {
  const auto* page = dynamic_cast<const TabPage*>(window.tabs()->widget(index));
  return page != nullptr && page->Built();
}

// Notes, at the window's first paint, whether every first-frame control is
// there and shown, and whether pages 2 and 3 are made yet; counts paints,
// and keeps them from the window when told to.
class FirstPaintWatch final : public QObject {
 public:
  explicit FirstPaintWatch(MainWindow& window) : window_(window) {
    window.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint) {
      if (paints == 0) {
        for (const char* name : kFirstFrameControls) {
          const QWidget* control = Control(window_, name);
          if (control == nullptr || !control->isVisibleTo(&window_)) missing << QString::fromUtf8(name);
        }
        laterPagesBuilt = PageBuilt(window_, 1) || PageBuilt(window_, 2);
      }
      ++paints;
      if (swallowPaints) return true;  // the window's own paintEvent never runs
    }
    return QObject::eventFilter(watched, event);
  }

  bool swallowPaints = false;
  int paints = 0;
  QStringList missing;
  bool laterPagesBuilt = false;

 private:
  MainWindow& window_;
};

// The named controls the Tab key visits, in the order of the focus chain.
QStringList FocusChainNames(MainWindow& window) {
  QStringList names;
  QWidget* widget = &window;
  do {
    widget = widget->nextInFocusChain();
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty() &&
        !widget->objectName().startsWith(QStringLiteral("qt_"))) {
      names << widget->objectName();
    }
  } while (widget != &window && names.size() < 1000);
  return names;
}

}  // namespace

class LatePagesTest final : public QObject {
  Q_OBJECT

 private slots:
  void firstFrameHoldsPageOneAndLaterPagesFollow() {
    QApplication::setWindowIcon(QIcon());  // the window sets it
    MainWindow window;
    FirstPaintWatch watch(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(watch.paints > 0);
    QVERIFY2(watch.missing.isEmpty(), qPrintable(watch.missing.join(u' ')));
    QVERIFY(!watch.laterPagesBuilt);
    // Right after the first frame: pages 2 and 3, and the program icon.
    QTRY_VERIFY(ToolPagesBuilt(window));
    QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
    // Their controls stay hidden while page 1 is shown.
    for (const char* name : {"编辑框2_查询最新文章", "编辑框_短链接输入", "按钮_短链接转长连接"}) {
      QWidget* control = Control(window, name);
      QVERIFY2(control != nullptr && !control->isVisibleTo(&window), name);
    }
  }

  // A control of a page not made yet, asked for by name: made, and it
  // holds what is written to it, in the widget itself.
  void controlOfALaterPageIsFoundByName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("page 2 query box") << QStringLiteral("编辑框2_查询最新文章");
    QTest::newRow("page 2 result box") << QStringLiteral("编辑框2_微信号");
    QTest::newRow("page 3 input") << QStringLiteral("编辑框_短链接输入");
    QTest::newRow("page 3 result") << QStringLiteral("编辑框_长链接结果");
  }
  void controlOfALaterPageIsFoundByName() {
    QFETCH(QString, name);
    const QByteArray utf8 = name.toUtf8();
    MainWindow window;  // never shown: nothing but a lookup makes the pages
    QVERIFY(!PageBuilt(window, 1) && !PageBuilt(window, 2));
    const QString text = QStringLiteral("https://mp.weixin.qq.com/s/Kq3v9XbT2mR7wLpZ 青禾");
    SetTextOf(window, utf8.constData(), text);
    QVERIFY(ToolPagesBuilt(window));
    QCOMPARE(TextOf(window, utf8.constData()), text);
    QCOMPARE(WidgetText(Control(window, utf8.constData())), text);
  }

  // A copy button of a page made by a lookup copies its box.
  void copyButtonOfALaterPageWorks() {
    MainWindow window;
    SetTextOf(window, "编辑框2_微信号", QStringLiteral("qinghenotes"));
    auto* copy = Control<QAbstractButton>(window, "按钮8");
    QVERIFY(copy != nullptr);
    copy->click();
    QCOMPARE(ClipboardText(), QStringLiteral("qinghenotes"));
    QCOMPARE(TextOf(window, "透明标签10"), QStringLiteral("已复制微信号：qinghenotes"));
  }

  // Ctrl+Tab before the window has finished its start-up: the next page is
  // made on the way, shown, and the Tab order is the one of a window whose
  // pages came after the first paint.
  void ctrlTabReachesAPageNotMadeYet() {
    MainWindow window;
    QVERIFY(!PageBuilt(window, 1));
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window.tabs()->currentIndex(), 1);
    QVERIFY(PageBuilt(window, 1));
    auto* query = Control(window, "编辑框2_查询最新文章");
    QVERIFY(query != nullptr && query->isVisibleTo(&window));
    QVERIFY(!Control(window, "编辑框_原始ID")->isVisibleTo(&window));
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window.tabs()->currentIndex(), 2);
    QVERIFY(Control(window, "编辑框_短链接输入")->isVisibleTo(&window));

    const std::unique_ptr<MainWindow> settled = OpenMainWindow();
    QVERIFY(settled != nullptr);
    QCOMPARE(FocusChainNames(window), FocusChainNames(*settled));
  }

  // Minimised at once, say: shown but never painted, yet the start-up
  // finishes.
  void aWindowNeverPaintedFinishesItsStartUp() {
    QApplication::setWindowIcon(QIcon());
    MainWindow window;
    FirstPaintWatch watch(window);
    watch.swallowPaints = true;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(ToolPagesBuilt(window), 20 * kFinishStartUpLatestMs);
    QVERIFY(!window.windowIcon().isNull());
  }

  // The gear is drawn in the caption colour, in the light and the dark
  // palette, with no character of any font.
  void gearIsDrawnInTheCaptionColour_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void gearIsDrawnInTheCaptionColour() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    if (dark) QApplication::setPalette(DarkPalette());
    const std::unique_ptr<MainWindow> window = OpenMainWindow();
    QVERIFY(window != nullptr);
    QWidget* gear = Control(*window, "按钮_设置");
    QVERIFY(gear != nullptr);
    const QImage image = gear->grab().toImage();
    const QColor ink = gear->palette().color(QPalette::ButtonText);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (qAbs(pixel.red() - ink.red()) + qAbs(pixel.green() - ink.green()) +
                qAbs(pixel.blue() - ink.blue()) < 40) {
          ++inked;
        }
      }
    }
    QApplication::setPalette(before);
    // A gear of 15 x 15 pixels: well over a third of its square is ink.
    QVERIFY2(inked > 60, qPrintable(QString::number(inked)));
  }
};

QTEST_MAIN(LatePagesTest)
#include "late_pages_test.moc"
