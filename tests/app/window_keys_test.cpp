// The keyboard: Esc closes the window unless the focused control takes the
// key or a result is still uncopied; Ctrl+Q always closes; Ctrl+Tab and its
// kin switch pages from every control; Enter never moves the focus and
// breaks the line in the multi-line boxes; Tab visits edit boxes, buttons
// and image buttons only.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <set>

#include "app/tab_page.h"
#include "tests/support/growth.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

// Each test function gets a new window from WindowTest's init, so a test that hides it with Esc or
// Ctrl+Q leaves nothing behind for the next one. The QTRY_ checks keep running the event loop
// until their condition holds or QtTest's time-out ends, because the focus moves and the window
// closes only after the key or click events have been handled.
class WindowKeysTest final : public WindowTest {
  Q_OBJECT

 private slots:
  // Each row gives a page index and a box on that page. The result box is empty in a fresh window,
  // so no uncopied result holds the window open.
  void escapeClosesFromAnyBox_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::newRow("first query box") << 0 << QStringLiteral("编辑框_查询公众号id");
    QTest::newRow("second query box") << 1 << QStringLiteral("编辑框2_查询最新文章");
    QTest::newRow("result box") << 0 << QStringLiteral("编辑框_微信号");
    QTest::newRow("multi-line box") << 2 << QStringLiteral("编辑框_短链接输入");
  }
  void escapeClosesFromAnyBox() {
    QFETCH(int, page);
    QFETCH(QString, box);
    // The page is selected first so that the box is visible and the click can give it the focus.
    Control<QTabWidget>(*window_, "高级选择夹")->setCurrentIndex(page);
    QWidget* target = window_->findChild<QWidget*>(box);
    Click(target);
    // Waiting for the focus to arrive makes sure the Escape goes to the box itself and not to
    // whatever held the focus before.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    PressKey(Qt::Key_Escape);
    // A closed window is no longer visible, so this waits for the close the key started.
    QTRY_VERIFY(!window_->isVisible());
  }

  // Every control of every page that can hold the focus (and the status
  // line the page starts on), every page key: the page after or before.
  void pageKeysWorkFromEveryControl() {
    // step is +1 for the next page and -1 for the one before.
    struct PageKey {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int step;
    };
    // Ctrl+Shift+Tab is listed twice: once as Key_Backtab and once as Key_Tab with Shift held. It
    // can arrive in either form, and both must go back one page.
    const PageKey keys[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, +1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+Shift+Tab as Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, +1},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    QTabWidget* tabs = window_->tabs();
    const int count = tabs->count();
    // At least three pages are needed, so the next and previous pages differ from each other and
    // from the start.
    QVERIFY(count >= 3);
    int checked = 0;
    for (int page = 0; page < count; ++page) {
      tabs->setCurrentIndex(page);
      // Every page must be a TabPage, because only TabPage supplies the focus chain walked below.
      auto* tab = dynamic_cast<TabPage*>(tabs->widget(page));
      QVERIFY(tab != nullptr);
      std::vector<QWidget*> targets = tab->TabChain();  // status line first
      // The four buttons under the tab widget show on every page, so they are tried from each page
      // as well.
      for (const char* link : {"超级按钮3", "超级按钮1", "超级按钮2", "按钮_设置"}) {
        targets.push_back(Control(*window_, link));
      }
      for (QWidget* target : targets) {
        for (const PageKey& k : keys) {
          const QString where = QStringLiteral("%1 on page %2 from %3")
                                    .arg(QString::fromUtf8(k.name))
                                    .arg(page + 1)
                                    .arg(target->objectName());
          // The page is selected again before each key, because the previous key moved the window
          // to another page.
          tabs->setCurrentIndex(page);
          target->setFocus(Qt::OtherFocusReason);
          QTRY_VERIFY2(QApplication::focusWidget() == target, qPrintable(where));
          // The key goes straight to the focused target, as it would from the keyboard.
          QTest::keyClick(target, k.key, k.modifiers);
          // The double modulo wraps a negative step around. With 5 pages, page 0 and step -1 give
          // ((-1 % 5) + 5) % 5 = 4, the last page, and page 4 and step +1 give 0.
          const int want = ((page + k.step) % count + count) % count;
          // This is checked at once, without QTRY, so the page must change while the key is being
          // handled.
          QVERIFY2(tabs->currentIndex() == want, qPrintable(where));
          // The focus is on the new page, where the keys work again.
          QWidget* focused = QApplication::focusWidget();
          // A visible focus widget shows that the focus did not stay on a hidden control of the
          // page just left.
          QVERIFY2(focused != nullptr && focused->isVisible(), qPrintable(where));
          ++checked;
        }
      }
    }
    // The count guards against empty focus chains that would let the loops pass without checking
    // anything.
    QVERIFY(checked > 100);
  }

  void ctrlQClosesEvenWithAnUncopiedResult() {
    // 编辑框_原始ID now holds a result that was never copied, the same state in which Esc keeps the
    // window open.
    SetTextOf(*window_, "编辑框_原始ID", QStringLiteral("gh_1"));
    Click(Control(*window_, "编辑框_微信号"));
    PressKey(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!window_->isVisible());
  }

  // Esc does not throw away a result the user has not copied: the status
  // line says so; once copied (by the copy button, or the user's own
  // Ctrl+C), Esc closes.
  void escapeKeepsTheWindowWhileAResultIsUncopied_data() {
    // An empty copyButton means the result is copied with Ctrl+A and Ctrl+C in the box itself.
    // statusLine is the label where the window reports the uncopied result.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("copyButton");
    QTest::addColumn<QString>("statusLine");
    QTest::newRow("page 1, by button") << 0 << QStringLiteral("编辑框_图文标题")
                                       << QStringLiteral("按钮4") << QStringLiteral("透明标签1");
    QTest::newRow("page 2, by button") << 1 << QStringLiteral("编辑框2_原始ID")
                                       << QStringLiteral("按钮12") << QStringLiteral("透明标签10");
    QTest::newRow("page 3, by Ctrl+C") << 2 << QStringLiteral("编辑框_长链接结果") << QString()
                                       << QStringLiteral("透明标签18");
  }
  void escapeKeepsTheWindowWhileAResultIsUncopied() {
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, copyButton);
    QFETCH(QString, statusLine);
    window_->tabs()->setCurrentIndex(page);
    // The clipboard is set to other text so that it does not already hold the result when the test
    // begins.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    SetTextOf(*window_, box.toUtf8().constData(), QStringLiteral("结果 gh_1"));
    // The focus is put on the status line so the Escape is not taken by an edit box.
    window_->controls().FocusControl(statusLine.toUtf8().constData());
    PressKey(Qt::Key_Escape);
    // qWait(0) lets posted events run, so a close started by the Escape would already have
    // happened before the visibility check.
    QTest::qWait(0);
    QVERIFY(window_->isVisible());
    QCOMPARE(TextOf(*window_, statusLine.toUtf8().constData()),
             QString::fromUtf8(kUncopiedResultsNotice));

    // On page 3 the copy goes through the box's own select-all and copy keys instead of a button.
    if (copyButton.isEmpty()) {
      Click(window_->findChild<QWidget*>(box));
      PressKey(Qt::Key_A, Qt::ControlModifier);
      PressKey(Qt::Key_C, Qt::ControlModifier);
    } else {
      Click(window_->findChild<QWidget*>(copyButton));
    }
    // The clipboard now holds exactly the result, so the second Escape finds nothing uncopied.
    QCOMPARE(ClipboardText(), QStringLiteral("结果 gh_1"));
    PressKey(Qt::Key_Escape);
    QTRY_VERIFY(!window_->isVisible());
  }

  void escapeFromTheNoteAtStartCloses() {
    // The window opens with the focus on page 1's status line, so this Escape goes to the window,
    // which has no result to keep.
    PressKey(Qt::Key_Escape);
    QTRY_VERIFY(!window_->isVisible());
  }

  void enterKeepsTheFocusInASingleLineBox() {
    auto* box = Control<QLineEdit>(*window_, "编辑框_原始ID");
    Click(box);
    TypeText(QStringLiteral("gh_1"));
    // Both Return and the keypad's Enter are sent. Neither may move the focus, change the text or
    // close the window.
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_1"));
    QVERIFY(window_->isVisible());
  }

  void enterBreaksTheLineInTheMultiLineBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("input") << QStringLiteral("编辑框_短链接输入");
    QTest::newRow("result") << QStringLiteral("编辑框_长链接结果");
  }
  void enterBreaksTheLineInTheMultiLineBoxes() {
    QFETCH(QString, box);
    Control<QTabWidget>(*window_, "高级选择夹")->setCurrentIndex(2);
    auto* edit = window_->findChild<QPlainTextEdit*>(box);
    // Page 3 is selected before the click so that the box is visible and can take the focus.
    Click(edit);
    TypeText(QStringLiteral("a"));
    PressKey(Qt::Key_Return);
    TypeText(QStringLiteral("b"));
    QCOMPARE(QApplication::focusWidget(), edit);
    // The tools read the line break as CR LF.
    QCOMPARE(TextOf(*window_, box.toUtf8().constData()), QStringLiteral("a\r\nb"));
  }

  void longLinesWrapAtTheBoxWidth() {
    Control<QTabWidget>(*window_, "高级选择夹")->setCurrentIndex(2);
    auto* edit = Control<QPlainTextEdit>(*window_, "编辑框_短链接输入");
    SetTextOf(*window_, "编辑框_短链接输入",
              QStringLiteral("https://mp.weixin.qq.com/s/") + QString(120, QLatin1Char('x')));
    // The layout is done lazily, so QTRY waits until the first block has been split into more than
    // one line.
    QTRY_VERIFY(edit->document()->firstBlock().layout()->lineCount() > 1);
    // One block means the wrap happens on screen only; no line break is added to the text.
    QCOMPARE(edit->document()->blockCount(), 1);
  }

  void aVeryLongLineWithoutBlanksIsLaidOutPromptly_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("input") << QStringLiteral("编辑框_短链接输入");
    QTest::newRow("result") << QStringLiteral("编辑框_长链接结果");
  }
  void aVeryLongLineWithoutBlanksIsLaidOutPromptly() {
    // A pasted address of half a million letters at the top of the box,
    // where it is drawn at once: word-boundary wrapping lays it out in time
    // that grows with the square of its length, breaking anywhere in time
    // in proportion to it.
    QFETCH(QString, box);
    Control<QTabWidget>(*window_, "高级选择夹")->setCurrentIndex(2);
    auto* edit = window_->findChild<QPlainTextEdit*>(box);
    // The callback takes a letter count. It clears the box and repaints first, so that the timed
    // part holds only setting the long address and laying it out through a synchronous repaint.
    const double growth = GrowthOf(
        [&](std::size_t letters) {
          const QString address = QStringLiteral("https://mp.weixin.qq.com/s/") +
                                  QString(static_cast<qsizetype>(letters), QLatin1Char('x'));
          SetTextOf(*window_, box.toUtf8().constData(), QString());
          edit->repaint();
          return TimeOf([&] {
            SetTextOf(*window_, box.toUtf8().constData(), address);
            edit->repaint();
          });
        },
        125 * 1000, 2);
    // After the last run the long word must still be wrapped, not drawn on one line.
    QVERIFY(edit->document()->firstBlock().layout()->lineCount() > 1);
    // The failure message prints the measured growth.
    QVERIFY2(growth < kLinearGrowthLimit, qPrintable(QString::number(growth)));
  }

  void tabVisitsBoxesAndButtonsOnly() {
    // From the note, a full round of Tab presses over page 1.
    std::set<QString> visited;
    // Forty presses are more than the twenty controls expected, so the round wraps at least once
    // and every stop is seen. The set ignores the order, which is checked in
    // tabFollowsThePageFromTopToBottom.
    for (int i = 0; i < 40; ++i) {
      PressKey(Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused);
      visited.insert(focused->objectName());
    }
    const std::set<QString> expected = {
        QStringLiteral("编辑框_查询公众号id"), QStringLiteral("按钮_提取公众号ID"),
        QStringLiteral("编辑框_原始ID"),       QStringLiteral("按钮1"),
        QStringLiteral("编辑框_微信号"),       QStringLiteral("按钮2"),
        QStringLiteral("编辑框_昵称"),         QStringLiteral("按钮3"),
        QStringLiteral("编辑框_发布日期"),     QStringLiteral("按钮13"),
        QStringLiteral("编辑框_图文标题"),     QStringLiteral("按钮4"),
        QStringLiteral("编辑框_图文简介"),     QStringLiteral("按钮5"),
        QStringLiteral("编辑框_微信链接1"),    QStringLiteral("按钮6"),
        QStringLiteral("超级按钮3"),           QStringLiteral("超级按钮1"),
        QStringLiteral("超级按钮2"),           QStringLiteral("按钮_设置")};
    // Comparing whole sets fails both when a label or other control takes the focus and when an
    // expected stop is skipped.
    QCOMPARE(visited, expected);
  }

  // Each page from top to bottom: the query box, its run button, then each
  // result box and its copy button; then the link buttons, and round again.
  // Each row starts with the focus on the page's status line, where the
  // window puts it when it opens (page 1).
  void tabFollowsThePageFromTopToBottom_data() {
    // order lists the focus after each Tab press. The link buttons are the same on every page. The
    // last entry repeats the first, which shows that Tab wraps back to the top of the page.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    const QStringList links = {QStringLiteral("超级按钮3"), QStringLiteral("超级按钮1"),
                               QStringLiteral("超级按钮2"), QStringLiteral("按钮_设置")};
    QTest::newRow("page 1") << 0
                            << (QStringList{"编辑框_查询公众号id", "按钮_提取公众号ID",
                                            "编辑框_原始ID", "按钮1", "编辑框_微信号", "按钮2",
                                            "编辑框_昵称", "按钮3", "编辑框_发布日期", "按钮13",
                                            "编辑框_图文标题", "按钮4", "编辑框_图文简介", "按钮5",
                                            "编辑框_微信链接1", "按钮6"} +
                                links + QStringList{"编辑框_查询公众号id"});
    QTest::newRow("page 2") << 1
                            << (QStringList{"编辑框2_查询最新文章", "按钮_提取最新文章",
                                            "编辑框2_微信昵称", "按钮7", "编辑框2_微信号", "按钮8",
                                            "编辑框2_最新文章", "按钮9", "编辑框2_图文标题",
                                            "按钮10", "编辑框2_图文简介", "按钮11",
                                            "编辑框2_原始ID", "按钮12"} +
                                links + QStringList{"编辑框2_查询最新文章"});
    // On page 3 both multi-line boxes come before the convert button, so Tab must move out of the
    // input box instead of being typed into it.
    QTest::newRow("page 3") << 2
                            << (QStringList{"编辑框_短链接输入", "编辑框_长链接结果",
                                            "按钮_短链接转长连接"} +
                                links + QStringList{"编辑框_短链接输入"});
  }
  void tabFollowsThePageFromTopToBottom() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    // Indexed by page: the status line each row starts on.
    const char* const statusLines[] = {"透明标签1", "透明标签10", "透明标签18"};
    window_->tabs()->setCurrentIndex(page);
    window_->controls().FocusControl(statusLines[page]);
    QTRY_COMPARE(QApplication::focusWidget(), Control(*window_, statusLines[page]));
    QStringList visited;
    for (qsizetype i = 0; i < order.size(); ++i) {
      PressKey(Qt::Key_Tab);
      // A lost focus is recorded as "(none)", so it shows up in the comparison message instead of
      // crashing on null.
      visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                              : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, order);
  }

  void tabLeavesTheMultiLineBoxes() {
    Control<QTabWidget>(*window_, "高级选择夹")->setCurrentIndex(2);
    auto* input = Control<QPlainTextEdit>(*window_, "编辑框_短链接输入");
    Click(input);
    // By default a QPlainTextEdit types a tab character on Tab. This press must move the focus
    // instead, and the next check finds the input still empty.
    PressKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control(*window_, "编辑框_长链接结果"));
    QCOMPARE(TextOf(*window_, "编辑框_短链接输入"), QString());
  }

  void selectionShowsOnlyWhileTheBoxHasTheFocus_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("elsewhere");
    // elsewhere is another box on the same page, so clicking it takes the focus away without
    // changing the page.
    QTest::newRow("single-line") << 0 << QStringLiteral("编辑框_图文标题") << QStringLiteral("编辑框_昵称");
    QTest::newRow("multi-line") << 2 << QStringLiteral("编辑框_短链接输入") << QStringLiteral("编辑框_长链接结果");
  }
  void selectionShowsOnlyWhileTheBoxHasTheFocus() {
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, elsewhere);
    window_->tabs()->setCurrentIndex(page);
    QWidget* edit = window_->findChild<QWidget*>(box);
    // Wide letters give a selection that covers many pixels once it is all selected.
    SetTextOf(*window_, box.toUtf8().constData(), QStringLiteral("WWWWWWWWWWWW"));
    Click(edit);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
    // The selection must be painted in the active highlight colour while the box has the focus.
    QVERIFY(HighlightPixels(edit, highlight) > 50);

    Click(window_->findChild<QWidget*>(elsewhere));
    QTRY_COMPARE(QApplication::focusWidget(), window_->findChild<QWidget*>(elsewhere));
    // Exactly zero: a selection still painted in that colour after the focus has left fails the
    // test.
    QCOMPARE(HighlightPixels(edit, highlight), 0);
  }

 private:
  // Pixels of the widget's picture that are the selection colour.
  static int HighlightPixels(QWidget* widget, const QColor& highlight) {
    // grab() renders the widget as it is now into a pixmap, so the count reflects the current
    // focus state.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Only exact matches are counted, so blended edge pixels are left out.
        if (image.pixelColor(x, y) == highlight) ++count;
      }
    }
    return count;
  }
};

// QTEST_MAIN makes the application object and runs every private slot. Each data slot feeds the
// slot of the same name without the _data ending.
QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
