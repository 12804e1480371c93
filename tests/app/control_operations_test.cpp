// The control operations over the real widgets: texts in and out as GB18030
// bytes, colours as 0x00BBGGRR in the palette role each kind draws with,
// appends that stay linear, single-line boxes that hold what the user
// pastes to one line, the clipboard, the focus, and unknown names.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/image_button.h"
#include "tests/support/growth.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

// The tests reach the same widgets in two ways: through Controls, which trades texts as bytes and
// colours as integers, and directly as Qt widgets. Each test checks what one side writes against
// what the other side reads.
class ControlOperationsTest final : public WindowTest {
  Q_OBJECT

 private slots:
  // This checks both directions. Bytes given to SetControlText decode into the QLineEdit's
  // QString, and GetControlText encodes that QString back into the same bytes.
  void textsCrossAsGb18030Bytes() {
    Controls& ui = window_->controls();
    // "啊" is B0 A1 in GBK; "€" is the single byte 0x80 in code page 936.
    ui.SetControlText("编辑框_原始ID", "gh_\xB0\xA1");
    QCOMPARE(Control<QLineEdit>(*window_, "编辑框_原始ID")->text(), QStringLiteral("gh_啊"));
    QCOMPARE(ui.GetControlText("编辑框_原始ID"), Text("gh_\xB0\xA1"));

    // The box is set directly as a QString, so this line tests GetControlText's encoding on its
    // own, without relying on SetControlText.
    Control<QLineEdit>(*window_, "编辑框_昵称")->setText(QStringLiteral("青禾札记"));
    QCOMPARE(ui.GetControlText("编辑框_昵称"), Text("\xC7\xE0\xBA\xCC\xD4\xFD\xBC\xC7"));

    // A character outside GBK still round-trips through GB18030.
    Control<QLineEdit>(*window_, "编辑框_图文标题")->setText(QStringLiteral("😀"));
    // TextOf gives back a QString, so a character that GBK lacks must come back unchanged rather
    // than as a replacement mark.
    QCOMPARE(TextOf(*window_, "编辑框_图文标题"), QStringLiteral("😀"));
  }

  // The picture button and the tab control show no text, so their rows expect an empty QString,
  // not a label taken from somewhere else.
  void eachKindGivesTheTextItShows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("label") << QStringLiteral("透明标签3") << QStringLiteral("原始 ID ：");
    QTest::newRow("button") << QStringLiteral("按钮_短链接转长连接") << QStringLiteral("转换");
    QTest::newRow("image button") << QStringLiteral("超级按钮3") << QStringLiteral("检查更新");
    QTest::newRow("picture button") << QStringLiteral("超级按钮1") << QString();
    QTest::newRow("tab control") << QStringLiteral("高级选择夹") << QString();
  }
  void eachKindGivesTheTextItShows() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    // TextOf looks a control up by a char* name, so the QString from the data row is turned into
    // UTF-8 bytes first.
    QCOMPARE(TextOf(*window_, name.toUtf8().constData()), text);
  }

  void setTextReplacesTheWholeText_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("single-line box") << QStringLiteral("编辑框2_微信号");
    QTest::newRow("multi-line box") << QStringLiteral("编辑框_长链接结果");
    QTest::newRow("label") << QStringLiteral("透明标签9");
    QTest::newRow("button") << QStringLiteral("按钮1");
  }
  // Setting the text twice shows that the second call replaces the first rather than appending to
  // it. The final empty set shows that clearing reads back as empty. key holds the UTF-8 buffer
  // that constData() points into.
  void setTextReplacesTheWholeText() {
    QFETCH(QString, name);
    const QByteArray key = name.toUtf8();
    SetTextOf(*window_, key.constData(), QStringLiteral("first"));
    SetTextOf(*window_, key.constData(), QStringLiteral("二"));
    QCOMPARE(TextOf(*window_, key.constData()), QStringLiteral("二"));
    SetTextOf(*window_, key.constData(), QString());
    QCOMPARE(TextOf(*window_, key.constData()), QString());
  }

  // After five typed characters the caret sits at 5. A new text must put the caret back at 0, so
  // the 303-character text shows its beginning and not its end.
  void aNewTextShowsFromItsStart() {
    auto* box = Control<QLineEdit>(*window_, "编辑框_图文简介");
    Click(box);
    TypeText(QStringLiteral("typed"));
    QCOMPARE(box->cursorPosition(), 5);
    SetTextOf(*window_, "编辑框_图文简介", QString(300, QLatin1Char('x')) + QStringLiteral("end"));
    QCOMPARE(box->cursorPosition(), 0);
  }

  // Each case sets bytes, reads them back and counts the document's blocks. A text with n line
  // breaks has n+1 blocks; for example, "a\r\nb\r\n" has two breaks and three blocks, the last one
  // empty.
  void multiLineBoxesSpeakCrLf() {
    Controls& ui = window_->controls();
    auto* box = Control<QPlainTextEdit>(*window_, "编辑框_长链接结果");
    struct Case {
      const char* name;
      Text in;
      Text out;
      int lines;
    };
    const Case cases[] = {
        {"lines with CR LF", "a\r\nb\r\n", "a\r\nb\r\n", 3},
        {"bare LF reads back as CR LF", "a\nb", "a\r\nb", 2},
        {"empty lines kept", "\r\n\r\nx", "\r\n\r\nx", 3},
        {"no break", "abc", "abc", 1},
    };
    for (const Case& c : cases) {
      ui.SetControlText("编辑框_长链接结果", c.in);
      QVERIFY2(ui.GetControlText("编辑框_长链接结果") == c.out, c.name);
      QVERIFY2(box->document()->blockCount() == c.lines, c.name);
    }
  }

  // The empty append must leave the text as it was. The single-line box is checked too, and there
  // the appended text joins directly with no break added.
  void appendAddsAtTheEnd() {
    Controls& ui = window_->controls();
    ui.SetControlText("编辑框_长链接结果", "one\r\n");
    ui.AppendControlText("编辑框_长链接结果", "two\r\n");
    ui.AppendControlText("编辑框_长链接结果", "");
    ui.AppendControlText("编辑框_长链接结果", "\xC8\xFD\r\n");  // "三"
    QCOMPARE(ui.GetControlText("编辑框_长链接结果"), Text("one\r\ntwo\r\n\xC8\xFD\r\n"));

    ui.SetControlText("编辑框_原始ID", "gh_");
    ui.AppendControlText("编辑框_原始ID", "abc");
    QCOMPARE(ui.GetControlText("编辑框_原始ID"), Text("gh_abc"));
  }

  void tenThousandAppendedLinesStayLinear() {
    Controls& ui = window_->controls();
    Control<QTabWidget>(*window_, "高级选择夹")->setCurrentIndex(2);
    Text expected;
    // appendLines empties both the box and expected, then times how long it takes to append the
    // given number of lines one at a time. expected builds up the same text, so the final content
    // can be compared afterwards.
    auto appendLines = [&](std::size_t lines) {
      ui.SetControlText("编辑框_长链接结果", {});
      expected.clear();
      return TimeOf([&] {
        for (std::size_t i = 0; i < lines; ++i) {
          const Text line = "https://mp.weixin.qq.com/s?__biz=" + std::to_string(i) + "\r\n";
          ui.AppendControlText("编辑框_长链接结果", line);
          expected += line;
        }
      });
    };
    // Rewriting the whole box on every append does sixteen times the work
    // for four times the lines.
    const double growth = GrowthOf(appendLines, 2'500, 2);
    QVERIFY2(growth < kLinearGrowthLimit, qPrintable(QString::number(growth)));
    // The last run appended ten thousand lines.
    QCOMPARE(ui.GetControlText("编辑框_长链接结果"), expected);
    // Ten thousand lines, each ending in CR LF, make 10,001 blocks, and the last of them is empty.
    QCOMPARE(Control<QPlainTextEdit>(*window_, "编辑框_长链接结果")->document()->blockCount(),
             10'001);
  }

  // Each kind takes its colour in the palette role it draws text with: Text for boxes, WindowText
  // for labels and ButtonText for buttons.
  void coloursInTheRoleEachKindDrawsWith_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::newRow("single-line box") << QStringLiteral("编辑框_微信号") << int(QPalette::Text);
    QTest::newRow("multi-line box") << QStringLiteral("编辑框_短链接输入") << int(QPalette::Text);
    QTest::newRow("label") << QStringLiteral("透明标签4") << int(QPalette::WindowText);
    QTest::newRow("button") << QStringLiteral("按钮2") << int(QPalette::ButtonText);
  }
  // The colour integer is 0x00BBGGRR, so 0x000000FF must show as pure red. The Active and Inactive
  // palette groups are both checked, so the colour holds whether or not the window has focus.
  void coloursInTheRoleEachKindDrawsWith() {
    QFETCH(QString, name);
    QFETCH(int, role);
    const QByteArray key = name.toUtf8();
    QWidget* w = window_->findChild<QWidget*>(name);
    Controls& ui = window_->controls();
    struct Case {
      std::uint32_t value;
      QColor color;
    };
    const Case cases[] = {
        {0x000000FF, QColor(255, 0, 0)},  // red sits in the low byte
        {0x0000FF00, QColor(0, 255, 0)},
        {0x00FF0000, QColor(0, 0, 255)},
        {kColorHintGrey, QColor(0xC0, 0xC0, 0xC0)},
        {kColorWhite, QColor(255, 255, 255)},
        {kColorBlack, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
      ui.SetControlTextColor(key.constData(), c.value);
      // The value read back must equal the value set, so the integer form survives the trip
      // through the QColor stored in the palette.
      QCOMPARE(ui.GetControlTextColor(key.constData()), c.value);
      QCOMPARE(w->palette().color(QPalette::Active, QPalette::ColorRole(role)), c.color);
      QCOMPARE(w->palette().color(QPalette::Inactive, QPalette::ColorRole(role)), c.color);
    }
  }

  // The empty name and names that match no control must be ignored by every operation. They read
  // back as an empty text and colour 0, and the window must stay open afterwards.
  void unknownNamesAreHarmless() {
    Controls& ui = window_->controls();
    for (const char* name : {"", "编辑框_不存在", "按钮99", "qt_tabwidget_tabbar_x"}) {
      ui.SetControlText(name, "x");
      ui.AppendControlText(name, "y");
      ui.SetControlTextColor(name, kColorHintGrey);
      ui.FocusControl(name);
      QCOMPARE(ui.GetControlText(name), Text());
      QCOMPARE(ui.GetControlTextColor(name), std::uint32_t{0});
    }
    QVERIFY(window_->isVisible());
  }

  // QTRY_COMPARE waits and retries because the focus change can arrive through the event loop
  // after the call returns. The label case shows that focus moves even to a control that is not an
  // edit box.
  void focusControlMovesTheKeyboardFocus() {
    window_->controls().FocusControl("编辑框_图文简介");
    QTRY_COMPARE(QApplication::focusWidget(), Control(*window_, "编辑框_图文简介"));
    window_->controls().FocusControl("透明标签1");
    QTRY_COMPARE(QApplication::focusWidget(), Control(*window_, "透明标签1"));
  }

  // Each case sets the starting text and the selection or caret, loads the clipboard and presses
  // Ctrl+V. Only the part before the first CR or LF goes in, it replaces any selection, and the
  // caret ends right after it. For example, "abXY" with the caret at 2 and "12\r\n34" gives
  // "ab12XY" with the caret at 4.
  void pastedTextKeepsToOneLineInASingleLineBox() {
    auto* box = Control<QLineEdit>(*window_, "编辑框_图文标题");
    Click(box);
    struct Case {
      const char* name;
      QString before;
      int selectFrom, selectLength;  // length 0: just the caret there
      QString clipboard;
      QString after;
      int caret;
    };
    const Case cases[] = {
        {"a link with its line end", "", 0, 0,
         QStringLiteral("https://mp.weixin.qq.com/s/abc\r\n"),
         QStringLiteral("https://mp.weixin.qq.com/s/abc"), 30},
        {"the first of two lines", "", 0, 0, QStringLiteral("line1\r\nline2"),
         QStringLiteral("line1"), 5},
        {"a bare LF", "", 0, 0, QStringLiteral("a\nb"), QStringLiteral("a"), 1},
        {"a bare CR", "", 0, 0, QStringLiteral("a\rb"), QStringLiteral("a"), 1},
        {"a line break first", "", 0, 0, QStringLiteral("\r\nlink"), QString(), 0},
        {"text after the caret stays", QStringLiteral("abXY"), 2, 0,
         QStringLiteral("12\r\n34"), QStringLiteral("ab12XY"), 4},
        {"a selection is replaced", QStringLiteral("abcd"), 1, 2, QStringLiteral("X\nY"),
         QStringLiteral("aXd"), 2},
        {"the same letters around the cut", QStringLiteral("aa"), 1, 0,
         QStringLiteral("a\nb"), QStringLiteral("aaa"), 2},
        {"one line goes in whole", QStringLiteral("青禾"), 2, 0, QStringLiteral("札记 x"),
         QStringLiteral("青禾札记 x"), 6},
    };
    for (const Case& c : cases) {
      box->setText(c.before);
      box->setSelection(c.selectFrom, c.selectLength);
      // With no selection wanted, the caret is placed explicitly at selectFrom so the paste lands
      // there.
      if (c.selectLength == 0) box->setCursorPosition(c.selectFrom);
      QApplication::clipboard()->setText(c.clipboard);
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      QVERIFY2(box->text() == c.after, c.name);
      QVERIFY2(TextOf(*window_, "编辑框_图文标题") == c.after, c.name);
      QVERIFY2(box->cursorPosition() == c.caret, c.name);
    }
  }

  // The one-line rule covers only what the user pastes. SetControlText keeps CR LF in a
  // single-line box, while a later paste of "y\r\nz" adds only "y" after the typed "x".
  void theProgramsOwnTextKeepsItsLineBreaks() {
    Controls& ui = window_->controls();
    auto* box = Control<QLineEdit>(*window_, "编辑框_图文简介");
    ui.SetControlText("编辑框_图文简介", "one\r\ntwo");
    QCOMPARE(ui.GetControlText("编辑框_图文简介"), Text("one\r\ntwo"));
    // What the user adds afterwards is held to one line, and the breaks
    // already there stay.
    Click(box);
    // This moves the caret to the end without selecting, so the typed and pasted text follow
    // "two".
    box->end(false);
    TypeText(QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("y\r\nz"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui.GetControlText("编辑框_图文简介"), Text("one\r\ntwoxy"));
  }

  // Setting an empty text must still leave text on the clipboard, an empty string, and not a
  // clipboard with its text removed.
  void clipboardTakesTheTextEmptyIncluded() {
    Controls& ui = window_->controls();
    ui.SetClipboardText("gh_\xB0\xA1");
    QCOMPARE(ClipboardText(), QStringLiteral("gh_啊"));
    ui.SetClipboardText({});
    QCOMPARE(ClipboardText(), QString());
    QVERIFY(QApplication::clipboard()->mimeData()->hasText());
  }

};

// QTEST_MAIN provides main with a QApplication, which the widgets, the focus and the clipboard
// need in order to work.
QTEST_MAIN(ControlOperationsTest)
#include "control_operations_test.moc"
