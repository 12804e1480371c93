// The window during a tool run, against loopback servers whose pages stall
// (the answer never comes until the client hangs up): the window takes tab
// switches, typing, pasting and copy clicks while the run waits; the run
// buttons of the other tools are disabled and a click on one does nothing;
// the running tool's button reads "停止" and cancels, as Esc does; closing the
// window during a run closes it at once; the status line under the query box
// tells the run's state and what came of it; Enter in a query box runs its
// tool. Time bounds are fractions and multiples of the window's fetch
// time-out (window_fixture.h).
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <functional>

#include "tests/support/loopback_server.h"
#include "text/codepage.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

constexpr char kQueryBox[] = "编辑框_查询公众号id";
constexpr char kRunButton[] = "按钮_提取公众号ID";
constexpr char kStatusLine[] = "透明标签1";
constexpr char kNote[] = "*提取完成后，程序将自动复制微信号/原始ID";
constexpr char kStalled[] = "https://mp.weixin.qq.com/s/stalled";

const char* const kResultBoxes[] = {"编辑框_原始ID",   "编辑框_微信号",   "编辑框_昵称",
                                    "编辑框_图文标题", "编辑框_图文简介", "编辑框_发布日期",
                                    "编辑框_微信链接1"};

std::string ArticlePage(bool withWechatNumber) {
  std::string page =
      "<html><head><meta charset=\"utf-8\">\n"
      "<meta property=\"og:title\" content=\"窗边的一盆绿萝\" />\n</head><body>\n"
      "<strong class=\"profile_nickname\">青禾札记</strong>\n";
  if (withWechatNumber) {
    page +=
        "<label class=\"profile_meta_label\">微信号</label>\n"
        "<span class=\"profile_meta_value\">qinghenotes</span>\n";
  }
  page +=
      "<script>\nvar user_name = \"gh_5a0e2d9b7c31\";\n"
      "var msg_desc = \"浇水、晒太阳。\";\nvar msg_cdn_url = \"x\";\n</script></body></html>\n";
  return page;
}

// The tab bar's own click on a tab, as the user makes it.
void ClickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

}  // namespace

class ToolRunsTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void theWindowAnswersDuringARun() {
    StartStalledLookup();
    QTabWidget* tabs = window_->tabs();

    // A tab switch takes effect while the run waits.
    ClickTab(tabs, 1);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(Control(*window_, "编辑框2_微信号")->isVisible());
    QVERIFY(window_->runner().Busy());

    // Typing and pasting into a box.
    Click(Control(*window_, "编辑框2_微信号"));
    TypeText(QStringLiteral("typed"));
    QApplication::clipboard()->setText(QStringLiteral("+pasted"));
    QTest::keyClick(Control(*window_, "编辑框2_微信号"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(*window_, "编辑框2_微信号"), QStringLiteral("typed+pasted"));

    // A copy button copies.
    Click(Control(*window_, "按钮8"));
    QCOMPARE(ClipboardText(), QStringLiteral("typed+pasted"));

    // The window moves.
    const QPoint moved = window_->pos() + QPoint(10, 10);
    window_->move(moved);
    QTRY_COMPARE(window_->pos(), moved);

    QVERIFY(window_->runner().Busy());
    QCOMPARE(server_->RequestCount(), std::size_t{1});
    window_->runner().Cancel();
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
  }

  void onlyTheRunningToolsButtonIsEnabledAndItReadsStop() {
    auto* own = Control<QPushButton>(*window_, kRunButton);
    auto* search = Control<QPushButton>(*window_, "按钮_提取最新文章");
    auto* convert = Control<QPushButton>(*window_, "按钮_短链接转长连接");
    StartStalledLookup();

    QCOMPARE(own->text(), QStringLiteral("停止"));
    QVERIFY(own->isEnabled());
    QVERIFY(!search->isEnabled());
    QVERIFY(!convert->isEnabled());

    // Clicks on the disabled buttons of the other pages start nothing: a
    // search would trim its query box at once, a conversion would empty its
    // result box.
    window_->controls().SetControlTextColor("编辑框2_查询最新文章", kColorBlack);
    SetTextOf(*window_, "编辑框2_查询最新文章", QStringLiteral("  qinghenotes  "));
    SetTextOf(*window_, "编辑框_短链接输入", QStringLiteral("https://mp.weixin.qq.com/s/other"));
    SetTextOf(*window_, "编辑框_长链接结果", QStringLiteral("kept"));
    for (int page : {1, 2}) {
      window_->tabs()->setCurrentIndex(page);
      Click(page == 1 ? search : convert);
    }
    QTest::qWait(0);
    QCOMPARE(TextOf(*window_, "编辑框2_查询最新文章"), QStringLiteral("  qinghenotes  "));
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), QStringLiteral("kept"));
    QCOMPARE(server_->RequestCount(), std::size_t{1});
    QVERIFY(window_->runner().Busy());
    QCOMPARE(own->text(), QStringLiteral("停止"));

    window_->tabs()->setCurrentIndex(0);
    Click(own);  // 停止
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
    QCOMPARE(own->text(), QStringLiteral("提取"));
    QCOMPARE(convert->text(), QStringLiteral("转换"));
    for (QPushButton* button : {own, search, convert}) QVERIFY(button->isEnabled());
  }

  // Each way of cancelling ends the stalled run within a small fraction of
  // the fetch time-out: nothing is written but the status, no notice shows,
  // and the clipboard is left alone.
  void stopAndEscapeCancel() {
    struct Case {
      const char* name;
      std::function<void()> cancel;
    };
    const Case cases[] = {
        {"停止 clicked", [&] { Click(Control(*window_, kRunButton)); }},
        {"Esc in the query box",
         [&] {
           Control(*window_, kQueryBox)->setFocus();
           PressKey(Qt::Key_Escape);
         }},
        {"Esc in a multi-line box of another page",
         [&] {
           window_->tabs()->setCurrentIndex(2);
           Click(Control(*window_, "编辑框_短链接输入"));
           PressKey(Qt::Key_Escape);
         }},
    };
    for (const Case& c : cases) {
      window_->tabs()->setCurrentIndex(0);
      window_->controls().SetClipboardText("before");
      NoticeRecorder notices;
      StartStalledLookup();

      QElapsedTimer clock;
      clock.start();
      c.cancel();
      QVERIFY2(WaitForRunToEnd(*window_, kCancelBoundMs), c.name);
      QVERIFY2(clock.elapsed() < kCancelBoundMs, c.name);

      QVERIFY2(window_->isVisible(), c.name);  // Esc during a run does not close
      QVERIFY2(TextOf(*window_, kStatusLine) == QStringLiteral("已取消"), c.name);
      QVERIFY2(notices.notices().empty(), c.name);
      QVERIFY2(ClipboardText() == QStringLiteral("before"), c.name);
      for (const char* box : kResultBoxes) QVERIFY2(TextOf(*window_, box).isEmpty(), c.name);
    }
    QCOMPARE(server_->RequestCount(), std::size_t{3});
  }

  // A second Esc right after the one that cancelled was meant for the run:
  // the window stays; later, with no run and nothing uncopied, Esc closes.
  void escapeRightAfterACancelKeepsTheWindow() {
    StartStalledLookup();
    PressKey(Qt::Key_Escape);
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
    QVERIFY(window_->isVisible());
    PressKey(Qt::Key_Escape);
    QTest::qWait(0);
    QVERIFY(window_->isVisible());
    QTest::qWait(kEscapeAfterCancelMs);
    PressKey(Qt::Key_Escape);
    QTRY_VERIFY(!window_->isVisible());
  }

  void closingDuringARunClosesAtOnce() {
    window_->controls().SetClipboardText("before");
    NoticeRecorder notices;
    StartStalledLookup();

    QElapsedTimer clock;
    clock.start();
    window_->close();
    QVERIFY(clock.elapsed() < kCancelBoundMs);
    QVERIFY(!window_->isVisible());
    QVERIFY(!window_->runner().Busy());  // the run's thread is gone

    // Nothing of the cancelled run is shown afterwards.
    QTest::qWait(0);
    QVERIFY(notices.notices().empty());
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QString());
  }

  // What the status line under the query box says while the lookup runs and
  // after it, one row per kind of end.
  void statusLineTellsTheRunAndItsEnd() {
    struct Case {
      const char* name;
      const char* address;
      QString status;
      QStringList notices;
    };
    const Case cases[] = {
        {"a WeChat number copied", "https://mp.weixin.qq.com/s/full",
         QStringLiteral("已复制微信号：qinghenotes"), {}},
        {"only an original ID copied", "https://mp.weixin.qq.com/s/id-only",
         QStringLiteral("已复制原始ID：gh_5a0e2d9b7c31"), {}},
        {"a failure: its notice", "https://mp.weixin.qq.com/s/gone",
         QStringLiteral("未获得原始ID，请确认微信链接是否正确"),
         {QStringLiteral("未获得原始ID，请确认微信链接是否正确")}},
    };
    QCOMPARE(TextOf(*window_, kStatusLine), QString::fromUtf8(kNote));
    for (const Case& c : cases) {
      // The results of the run before are emptied as the run starts.
      for (const char* box : kResultBoxes) SetTextOf(*window_, box, QStringLiteral("old"));
      EnterQuery(QString::fromUtf8(c.address));
      NoticeRecorder notices;
      Click(Control(*window_, kRunButton));
      QVERIFY2(TextOf(*window_, kStatusLine) == QStringLiteral("正在获取…"), c.name);
      for (const char* box : kResultBoxes) QVERIFY2(TextOf(*window_, box).isEmpty(), c.name);
      QVERIFY2(WaitForRunToEnd(*window_), c.name);
      QVERIFY2(TextOf(*window_, kStatusLine) == c.status, c.name);
      QVERIFY2(notices.texts() == c.notices, c.name);
    }

    // An edit of the query box brings the note back. (The notice took the
    // activation; the offscreen platform does not give it back by itself.)
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    Click(Control(*window_, kQueryBox));
    TypeText(QStringLiteral("h"));
    QCOMPARE(TextOf(*window_, kStatusLine), QString::fromUtf8(kNote));

    // A refused run says why there too.
    PressKey(Qt::Key_Backspace);
    Click(Control(*window_, "编辑框_原始ID"));  // the empty query box takes its hint back
    NoticeRecorder notices;
    Click(Control(*window_, kRunButton));
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("请输入微信链接")});
    QCOMPARE(TextOf(*window_, kStatusLine), QStringLiteral("请输入微信链接"));
    QVERIFY(!window_->runner().Busy());
  }

  void enterInTheQueryBoxRunsTheLookup() {
    EnterQuery(QStringLiteral("https://mp.weixin.qq.com/s/full"));
    PressKey(Qt::Key_Return);
    QVERIFY(window_->runner().Busy());
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(TextOf(*window_, "编辑框_微信号"), QStringLiteral("qinghenotes"));
    QCOMPARE(ClipboardText(), QStringLiteral("qinghenotes"));
    QCOMPARE(QApplication::focusWidget(), Control(*window_, kQueryBox));  // Enter keeps the focus

    // The keypad's Enter too; Enter during a run starts nothing more.
    EnterQuery(QString::fromUtf8(kStalled));
    PressKey(Qt::Key_Enter);
    QVERIFY(window_->runner().Busy());
    QTRY_VERIFY_WITH_TIMEOUT(server_->RequestCount() == 2, kRunBoundMs);
    PressKey(Qt::Key_Return);
    window_->runner().Cancel();
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));
    QCOMPARE(server_->RequestCount(), std::size_t{2});
  }

 private:
  // Clicks into the query box (which empties it when it gains the focus),
  // selects what it holds and types the text over it.
  void EnterQuery(const QString& text) {
    Click(Control(*window_, kQueryBox));
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText(text);
  }

  // A lookup of the stalled page, under way when this returns, its request
  // received by the server.
  void StartStalledLookup() {
    const std::size_t before = server_->RequestCount();
    EnterQuery(QString::fromUtf8(kStalled));
    Click(Control(*window_, kRunButton));
    QVERIFY(window_->runner().Busy());
    QTRY_VERIFY_WITH_TIMEOUT(server_->RequestCount() == before + 1, kRunBoundMs);
    QCOMPARE(TextOf(*window_, kStatusLine), QStringLiteral("正在获取…"));
  }

  void beforeWindow() override {
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    server_->RoutePath("/s/full", Response::Html(ArticlePage(true), "utf-8"));
    server_->RoutePath("/s/id-only", Response::Html(ArticlePage(false), "utf-8"));
    server_->RoutePath("/s/gone", Response::Html("<html><body>nothing</body></html>", "utf-8"));
    Response stalled;
    stalled.neverAnswer = true;
    server_->RoutePath("/s/stalled", stalled);
    routes_ = std::make_unique<EngineRoutes>(
        std::vector<HostRoute>{{"mp.weixin.qq.com:443", *server_}});
  }
  void afterWindowClosed() override {
    routes_.reset();
    server_.reset();
  }

  std::unique_ptr<LoopbackServer> server_;
};

QTEST_MAIN(ToolRunsTest)
#include "tool_runs_test.moc"
