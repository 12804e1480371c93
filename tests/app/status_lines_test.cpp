// Status lines and notices that read: every status and notice text, in each
// kind, drawn at least 4.5:1 against what is behind it in a light and in a
// dark palette; errors and successes in colours of their own; a long status
// cut with 详情 that shows it whole; copy buttons that say what they copied;
// notices that stay longer for longer texts, and errors that wait for a click.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <optional>

#include "app/main_window.h"
#include "app/run_article_lookup.h"
#include "app/run_latest_article.h"
#include "app/status_line.h"
#include "app/tab_page.h"
#include "app/widget_text.h"
#include "lookups/status.h"
#include "text/codepage.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// Every text a status line or a notice shows, but for those that carry a
// result (which are drawn the same way, in the same colours).
QStringList AllStatusTexts() {
  // Fixed hints, progress and copy texts plus the notices from named constants; the loop below
  // appends one notice per lookup status.
  QStringList texts = {
      QStringLiteral("*提取完成后，程序将自动复制微信号/原始ID"),
      QStringLiteral("*提取完成后，程序将自动复制最新文章链接"),
      QStringLiteral("*转换完成后，程序将自动复制全部长链接"),
      QStringLiteral("正在获取…"),
      QStringLiteral("正在搜索…"),
      QStringLiteral("已复制微信号：qinghenotes"),
      QStringLiteral("已复制最新文章链接"),
      QString::fromUtf8(kEnterLinkNotice),
      QString::fromUtf8(kEnterAccountNotice),
      QString::fromUtf8(kUncopiedResultsNotice),
      QStringLiteral("未获得原始ID，请确认微信链接是否正确"),
      QStringLiteral("未找到公众号，请在微信手动查询"),
  };
  // Visits each status from value 0 through kCancelled, casting the int back to LookupStatus; a
  // status with an empty notice adds nothing.
  for (int s = 0; s <= static_cast<int>(LookupStatus::kCancelled); ++s) {
    const Text notice = StatusNotice(static_cast<LookupStatus>(s));
    if (!notice.empty()) texts << QString::fromStdString(TextToUtf8(notice));
  }
  return texts;
}

// errorsAndSuccessesHaveColoursOfTheirOwn indexes a four-colour array by each kind's integer
// value, so these values must lie in 0..3.
const StatusKind kKinds[] = {StatusKind::kNote, StatusKind::kProgress, StatusKind::kSuccess,
                             StatusKind::kError};

// A status line to check: the tab index of its page and its object name, as Control<StatusLine>
// finds it.
struct Line {
  int page;
  const char* name;
};
// One status line on each of the three tool pages.
const Line kLines[] = {{0, "透明标签1"}, {1, "透明标签10"}, {2, "透明标签18"}};

}  // namespace

// Each slot gets a freshly opened window from WindowTest::init; the palette is saved before it
// opens and restored after it closes, so a dark row does not carry into the next test.
class StatusLinesTest final : public WindowTest {
  Q_OBJECT

 private slots:
  // Runs the test once in the default palette and once with DarkPalette set for the whole
  // application.
  void everyStatusReads_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // For every page, text and kind, two checks: the grabbed label must hold a pixel at least
  // kReadableContrast from its most common colour, and the colour the line reports drawing must
  // reach the same ratio against the window pixel at the label's top-right.
  void everyStatusReads() {
    QFETCH(bool, dark);
    if (dark) QApplication::setPalette(DarkPalette());
    for (const Line& line : kLines) {
      // The page is made current first so that grab renders the label as laid out.
      window_->tabs()->setCurrentIndex(line.page);
      auto* page = dynamic_cast<TabPage*>(window_->tabs()->widget(line.page));
      auto* label = Control<StatusLine>(*window_, line.name);
      QVERIFY(page != nullptr && label != nullptr);
      for (const QString& text : AllStatusTexts()) {
        for (const StatusKind kind : kKinds) {
          page->ShowStatus(text, kind);
          // TextContrast over the whole grab takes the most frequent colour as background; on a
          // label wider than its text that is the background.
          const QImage picture = label->grab().toImage();
          const QRect area = picture.rect();
          const double drawn = TextContrast(picture, area);
          const QString where = QStringLiteral("%1 kind %2 on %3: %4")
                                    .arg(text)
                                    .arg(static_cast<int>(kind))
                                    .arg(QString::fromUtf8(line.name))
                                    .arg(drawn);
          QVERIFY2(drawn >= kReadableContrast, qPrintable(where));
          // The line's own colour against the pane, as the window shows it.
          const QImage window = window_->grab().toImage();
          // Maps the label's origin into the window so the pixel at the label's last column on its
          // top row is read from the window as composited.
          const QPoint corner = label->mapTo(window_.get(), QPoint(0, 0));
          const QColor behind = window.pixelColor(corner.x() + label->width() - 1, corner.y());
          QVERIFY2(ContrastRatio(label->DrawnColor(), behind) >= kReadableContrast,
                   qPrintable(where));
        }
      }
    }
    // Each notice, as an information notice and as an error notice.
    for (const QString& text : AllStatusTexts()) {
      // Each text also goes through both notice paths, the timed one and the error one.
      for (const bool error : {false, true}) {
        double contrast = 0;
        // Runs while the box shows: measures Qt's message label, then ends the box with done so
        // the Show…Notice call returns. Without that label, contrast stays 0 and the check below
        // fails.
        const ScopedNoticeHook measure([&contrast](QMessageBox& box) {
          if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QImage picture = label->grab().toImage();
            contrast = TextContrast(picture, picture.rect());
          }
          box.done(QMessageBox::Ok);
        });
        if (error) {
          window_->controls().ShowErrorNotice(Utf8ToText(text.toStdString()));
        } else {
          window_->controls().ShowTimedNotice(Utf8ToText(text.toStdString()));
        }
        QVERIFY2(contrast >= kReadableContrast,
                 qPrintable(QStringLiteral("notice %1: %2").arg(text).arg(contrast)));
      }
    }
  }

  void errorsAndSuccessesHaveColoursOfTheirOwn_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // Shows one text in each kind on page 0 and stores each DrawnColor at the index of the kind's
  // integer value.
  void errorsAndSuccessesHaveColoursOfTheirOwn() {
    QFETCH(bool, dark);
    if (dark) QApplication::setPalette(DarkPalette());
    auto* page = dynamic_cast<TabPage*>(window_->tabs()->widget(0));
    auto* label = Control<StatusLine>(*window_, "透明标签1");
    QColor colours[4];
    for (const StatusKind kind : kKinds) {
      page->ShowStatus(QStringLiteral("已复制微信号：qh"), kind);
      colours[static_cast<int>(kind)] = label->DrawnColor();
    }
    const QColor error = colours[static_cast<int>(StatusKind::kError)];
    const QColor success = colours[static_cast<int>(StatusKind::kSuccess)];
    // Error must be plainly red, red ahead of both other channels by more than 60: #C62828 gives
    // 198 against 100. Success must lead in green: #2E7D32 gives 125 against 86 and 70.
    QVERIFY2(error.red() > error.green() + 60 && error.red() > error.blue() + 60,
             qPrintable(error.name()));
    QVERIFY2(success.green() > success.red() + 40 && success.green() > success.blue() + 20,
             qPrintable(success.name()));
    // The six pairs of kinds must all differ.
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) QVERIFY(colours[a] != colours[b]);
    }
  }

  // An error notice has the error icon and waits for the user.
  void aFailureShowsAsAnError() {
    // Left empty if no box ever shows, so the QCOMPARE below fails.
    std::optional<QMessageBox::Icon> icon;
    QString caption;
    bool stillThereLater = false;
    // The timer at twice kNoticeLifetimeMs checks the box well after a timed notice would have
    // gone, then clicks OK so ShowErrorNotice returns; it is tied to the box, so if the box is
    // destroyed first it never fires and stillThereLater stays false.
    const ScopedNoticeHook waitAndClose([&](QMessageBox& box) {
      icon = box.icon();
      caption = box.windowTitle();
      QTimer::singleShot(2 * kNoticeLifetimeMs, &box, [&box, &stillThereLater] {
        stillThereLater = box.isVisible();
        box.button(QMessageBox::Ok)->click();
      });
    });
    window_->controls().ShowErrorNotice(Utf8ToText("未获得原始ID，请确认微信链接是否正确"));
    QVERIFY(stillThereLater);
    QCOMPARE(icon, std::optional(QMessageBox::Critical));
    QCOMPARE(caption, QString::fromUtf8(kErrorNoticeCaption));
  }

  // Short texts, up to eight characters here, get the base lifetime; twenty characters get 12 ×
  // 250 ms more, matching 250 ms per character past eight; 1000 characters are held at 20000 ms.
  void noticesStayLongerForLongerTexts() {
    struct Case {
      const char* name;
      QString text;
      int wantMs;
    };
    const Case cases[] = {
        {"short", QStringLiteral("请输入微信链接"), kNoticeLifetimeMs},
        {"eight characters", QString(8, QChar(0x4E2D)), kNoticeLifetimeMs},
        {"twenty characters", QString(20, QChar(0x4E2D)), kNoticeLifetimeMs + 12 * 250},
        {"very long", QString(1000, QChar(0x4E2D)), 20000},
    };
    for (const Case& c : cases) {
      QVERIFY2(NoticeLifetimeMs(c.text) == c.wantMs, c.name);
    }
    // And the box lives that long: a 20-character notice outlives 1.5 s.
    const ScopedNoticeHook letItLive{NoticeShownHook{}};
    QElapsedTimer clock;
    clock.start();
    window_->controls().ShowTimedNotice(Utf8ToText(QString(20, QChar(0x4E2D)).toStdString()));
    const qint64 took = clock.elapsed();
    const int want = kNoticeLifetimeMs + 12 * 250;
    // Accepts 90% of want, since coarse timers may fire early, up to four times want for a loaded
    // machine.
    QVERIFY2(took >= want * 9 / 10 && took < 4 * want, qPrintable(QString::number(took)));
  }

  void aLongStatusIsCutWithDetails() {
    auto* page = dynamic_cast<TabPage*>(window_->tabs()->widget(0));
    auto* label = Control<StatusLine>(*window_, "透明标签1");
    // Sixty characters in the middle make the text too long for the line, so it is shown elided.
    const QString whole =
        QStringLiteral("网络连接失败：超时；") + QString(60, QChar(0x4E2D)) + QStringLiteral("末尾");
    page->ShowStatus(whole, StatusKind::kError);
    QVERIFY(label->Elided());
    QCOMPARE(label->toolTip(), whole);
    QCOMPARE(TextOf(*window_, "透明标签1"), whole);  // the control's text is the whole text
    // The details box opens asynchronously after the click, hence the polling check.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QTRY_VERIFY(label->DetailsBox() != nullptr && label->DetailsBox()->isVisible());
    QCOMPARE(label->DetailsBox()->text(), whole);
    label->DetailsBox()->button(QMessageBox::Ok)->click();
    // The line must drop its box pointer once the box is closed.
    QTRY_VERIFY(label->DetailsBox() == nullptr);

    page->ShowStatus(QStringLiteral("已复制微信号：qh"), StatusKind::kSuccess);
    QVERIFY(!label->Elided());
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    // Lets any queued reaction to the click run before checking that no box opened.
    QTest::qWait(0);
    QVERIFY(label->DetailsBox() == nullptr);
  }

  // Each row: page, box to fill, copy button, text put in the box, status expected; the empty row
  // expects the clipboard cleared and a note rather than a success.
  void copyButtonsSayWhatTheyCopied_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::newRow("WeChat number") << 0 << "编辑框_微信号" << "按钮2" << "qinghenotes"
                                   << "已复制微信号：qinghenotes";
    QTest::newRow("permanent link") << 0 << "编辑框_微信链接1" << "按钮6" << "https://mp/s?x=1"
                                    << "已复制微信链接：https://mp/s?x=1";
    QTest::newRow("empty box") << 0 << "编辑框_原始ID" << "按钮1" << ""
                               << "原始ID为空，剪贴板已清空";
    QTest::newRow("page 2 link") << 1 << "编辑框2_最新文章" << "按钮9" << "https://a/b"
                                 << "已复制最新文章链接：https://a/b";
  }
  void copyButtonsSayWhatTheyCopied() {
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, status);
    window_->tabs()->setCurrentIndex(page);
    SetTextOf(*window_, box.toUtf8().constData(), text);
    Click(window_->findChild<QWidget*>(button));
    QCOMPARE(ClipboardText(), text);
    // The rows use only pages 0 and 1, so any page other than 0 maps to 透明标签10.
    const char* line = page == 0 ? "透明标签1" : "透明标签10";
    QCOMPARE(TextOf(*window_, line), status);
    QCOMPARE(Control<StatusLine>(*window_, line)->kind(),
             text.isEmpty() ? StatusKind::kNote : StatusKind::kSuccess);
  }

 private:
  // Runs in init before the window opens, so the saved palette predates any dark row.
  void beforeWindow() override { previous_ = QApplication::palette(); }
  void afterWindowClosed() override {
    if (previous_) QApplication::setPalette(*previous_);
  }

  // Restored only if beforeWindow ran and stored it.
  std::optional<QPalette> previous_;
};

QTEST_MAIN(StatusLinesTest)
#include "status_lines_test.moc"
