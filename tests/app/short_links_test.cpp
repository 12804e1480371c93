// The short-link tool through the real window: a text pasted into
// 编辑框_短链接输入, a click on 转换, each address fetched from servers on
// 127.0.0.1 (the engine's test routes send mp.weixin.qq.com there, TLS on
// 443 and plain on 80), and the permanent links listed in 编辑框_长链接结果.
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/lookups/article_fixture.h"
#include "tests/support/growth.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// data/article_page.html carries its article's mid in its script and in
// msg_link (there with every "&" written "\x26amp;"); each page served here
// gets its own mid.
const char kFixtureMid[] = "2247483650";

std::string ArticleWithMid(const std::string& mid, const std::string& escape = "\\x26amp;") {
  std::string page = ReplaceAll(ReadLookupFixture("article_page.html"), kFixtureMid, mid);
  return ReplaceAll(std::move(page), "\\x26amp;", escape);
}

// The permanent link of a page made by ArticleWithMid, as the page reader
// makes it.
QString LongLink(const std::string& mid) {
  return QString::fromStdString("https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=" + mid +
                                "&idx=1&sn=5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f");
}

constexpr char kStatusLine[] = "透明标签18";

// What the service shows a client that asks too often: a block.
const std::string kTooFrequentPage =
    "<html><head><meta charset=\"utf-8\"></head><body><p>你的访问过于频繁，需要从微信打开验证身份，"
    "是否需要继续访问当前页面？</p><a>验证身份</a></body></html>";

QString Lines(const QStringList& lines) {
  QString out;
  for (const QString& line : lines) out += line + QStringLiteral("\r\n");
  return out;
}

}  // namespace

class ShortLinksTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void everyAddressGivesOneLineInOrder() {
    tls_->RoutePath("/s/one", Response::Html(ArticleWithMid("1001")));
    tls_->RoutePath("/s/two", Response::Html(ArticleWithMid("1002")));
    tls_->RoutePath("/s/caps", Response::Html(ArticleWithMid("1003", "\\X26AMP;")));
    tls_->RoutePath("/s/stop", Response::Html(ArticleWithMid("1004")));
    tls_->RoutePath("/s/stop%E3%80%82", Response::Html(ArticleWithMid("1005")));
    plain_->RoutePath("/s/plain", Response::Html("<html><body><p>no script here</p></body></html>"));
    plain_->RoutePath("/s/mixed", Response::Html(ArticleWithMid("1006", "\\x26AmP;")));
    const QString input = QStringLiteral(
        "今天分享两篇：https://mp.weixin.qq.com/s/one https://mp.weixin.qq.com/s/two\r\n"
        "再看一遍 https://mp.weixin.qq.com/s/one\r\n"
        "推荐HTTPS://mp.weixin.qq.com/s/caps\r\n"
        "结尾https://mp.weixin.qq.com/s/stop。\r\n"
        "没有脚本的页面：\thTtP://mp.weixin.qq.com/s/plain\r\n"
        "Http://mp.weixin.qq.com/s/mixed");
    SetTextOf(*window_, "编辑框_短链接输入", input);
    SetTextOf(*window_, "编辑框_长链接结果", QStringLiteral("left from before\r\n"));

    RunResolve();

    const QString want = Lines({LongLink("1001"), LongLink("1002"), LongLink("1001"),
                                LongLink("1003"), LongLink("1004"), QString(),
                                LongLink("1006")});
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), want);
    QCOMPARE(ClipboardText(), want);
    // The one that gave no link stays in the input box, with its reason.
    QCOMPARE(TextOf(*window_, "编辑框_短链接输入"),
             QStringLiteral("hTtP://mp.weixin.qq.com/s/plain  未找到长链接"));
    QCOMPARE(TextOf(*window_, kStatusLine), QStringLiteral("已转换 6 个，1 个失败（已留在输入框）"));

    // Fetched one after another in the order of the text, the same address
    // once, the full stop after an address not part of it.
    std::vector<std::string> tlsTargets;
    for (const auto& request : tls_->Requests()) tlsTargets.push_back(request.target);
    const std::vector<std::string> wantTargets = {"/s/one", "/s/two", "/s/caps", "/s/stop"};
    QVERIFY(tlsTargets == wantTargets);
    QCOMPARE(plain_->RequestCount(), std::size_t{2});
  }

  // Article pages whose msg_link the classic cut cannot read (it gave empty
  // lines for them): the page reader makes the permanent link from the
  // article's own values all the same.
  void pagesWhoseMsgLinkTheCutMissesStillGiveTheirLink() {
    struct Case {
      const char* name;
      std::vector<std::pair<std::string, std::string>> edits;
      QString want;
    };
    const Case cases[] = {
        {"no msg_link", {{"var msg_link", "var msg_href"}}, LongLink(kFixtureMid)},
        {"user_uin only before msg_link",
         {{"  var msg_link", "  var user_uin = 0;\n  var msg_link"},
          {"  var user_uin = \"0\"*1;", ""}},
         LongLink(kFixtureMid)},
        {"the link in single quotes", {{"msg_link = \"http", "msg_link = 'http"}, {"#rd\";", "#rd';"}},
         LongLink(kFixtureMid)},
        {"the article page itself", {}, LongLink(kFixtureMid)},
    };
    const std::string page = ReadLookupFixture("article_page.html");
    QString input;
    QStringList want;
    int row = 0;
    for (const auto& c : cases) {
      std::string edited = page;
      for (const auto& [from, to] : c.edits) {
        QVERIFY2(edited.find(from) != std::string::npos, c.name);
        edited = ReplaceAll(std::move(edited), from, to);
      }
      const std::string path = "/s/row" + std::to_string(++row);
      tls_->RoutePath(path, Response::Html(edited));
      input += QString::fromStdString("https://mp.weixin.qq.com" + path + "\r\n");
      want << c.want;
    }
    SetTextOf(*window_, "编辑框_短链接输入", input);

    RunResolve();

    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), Lines(want));
    QCOMPARE(tls_->RequestCount(), std::size(cases));
  }

  void schemesOfAnyLettersAndOddCharacters() {
    // Schemes the engine does not speak still count as addresses: each gets
    // its line, empty, and nothing is sent. A scheme is letters only.
    SetTextOf(*window_, "编辑框_短链接输入",
              QStringLiteral("Ftp://mp.weixin.qq.com/s/a Gopher://x/b ://c"));
    RunResolve();
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), Lines({QString(), QString()}));
    QCOMPARE(TextOf(*window_, "编辑框_短链接输入"),
             QStringLiteral("Ftp://mp.weixin.qq.com/s/a  无法访问的地址\r\n"
                            "Gopher://x/b  无法访问的地址"));
    QCOMPARE(tls_->RequestCount() + plain_->RequestCount(), std::size_t{0});
  }

  void textWithoutAddresses() {
    struct Case {
      const char* name;
      QString input;
    };
    const Case cases[] = {
        {"empty input", QString()},
        {"text without an address", QStringLiteral("明天再发链接，今天先休息。mp.weixin.qq.com")},
    };
    for (const auto& c : cases) {
      SetTextOf(*window_, "编辑框_短链接输入", c.input);
      SetTextOf(*window_, "编辑框_长链接结果", QStringLiteral("old\r\n"));
      window_->controls().SetClipboardText("before");
      RunResolve();
      QVERIFY2(TextOf(*window_, "编辑框_长链接结果").isEmpty(), c.name);
      QVERIFY2(ClipboardText().isEmpty(), c.name);
      QVERIFY2(TextOf(*window_, "编辑框_短链接输入").isEmpty(), c.name);
    }
    QCOMPARE(tls_->RequestCount() + plain_->RequestCount(), std::size_t{0});
  }

  // A block (here "too frequent") stops the run there: the list keeps a line
  // for every address (empty for those not done) and goes to the clipboard,
  // the addresses not done stay in the input box for a later run (the one
  // blocked with its reason), and a notice says how many were done and why
  // it stopped.
  void aBlockStopsTheRunKeepingWhatIsLeft() {
    tls_->RoutePath("/s/one", Response::Html(ArticleWithMid("4001")));
    tls_->RoutePath("/s/two", Response::Html(ArticleWithMid("4002")));
    tls_->RoutePath("/s/frequent", Response::Html(kTooFrequentPage));
    tls_->RoutePath("/s/four", Response::Html(ArticleWithMid("4004")));
    const QString rest = QStringLiteral(
        "https://mp.weixin.qq.com/s/frequent\r\n第四篇 https://mp.weixin.qq.com/s/four");
    SetTextOf(*window_, "编辑框_短链接输入",
              QStringLiteral("https://mp.weixin.qq.com/s/one\r\nhttps://mp.weixin.qq.com/s/two\r\n") +
                  rest);
    NoticeRecorder notices;

    RunResolve();

    const QString done = Lines({LongLink("4001"), LongLink("4002"), QString(), QString()});
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), done);
    QCOMPARE(ClipboardText(), done);
    QCOMPARE(TextOf(*window_, "编辑框_短链接输入"),
             QStringLiteral("https://mp.weixin.qq.com/s/frequent  访问过于频繁，请稍后再试\r\n"
                            "https://mp.weixin.qq.com/s/four"));
    QCOMPARE(notices.texts().size(), 1);
    const QString notice = notices.texts().front();
    QVERIFY2(notice.startsWith(QStringLiteral("已转换 2 个，2 个失败（已留在输入框）")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("访问过于频繁")), qPrintable(notice));
    QCOMPARE(TextOf(*window_, kStatusLine), notice);
    for (const auto& request : tls_->Requests()) QVERIFY(request.path != "/s/four");
  }

  // The run counts in the status line as it goes; 停止 or Esc ends it within a
  // small fraction of the fetch time-out; the lines done stay (and go to the
  // clipboard), the input box keeps the addresses not done and what the user
  // added to it meanwhile.
  void cancelKeepsTheLinesAndTheRestOfTheInput() {
    struct Case {
      const char* name;
      bool escape;
    };
    const Case cases[] = {{"停止", false}, {"Esc", true}};
    tls_->RoutePath("/s/one", Response::Html(ArticleWithMid("5001")));
    tls_->RoutePath("/s/two", Response::Html(ArticleWithMid("5002")));
    Response stalled;
    stalled.neverAnswer = true;
    tls_->RoutePath("/s/stalled", stalled);
    const QString rest =
        QStringLiteral("https://mp.weixin.qq.com/s/stalled\r\nhttps://mp.weixin.qq.com/s/four");
    const QString input =
        QStringLiteral("https://mp.weixin.qq.com/s/one https://mp.weixin.qq.com/s/two\r\n") + rest;
    for (const Case& c : cases) {
      SetTextOf(*window_, "编辑框_短链接输入", input);
      window_->controls().SetClipboardText("before");
      NoticeRecorder notices;
      auto* button = Control<QPushButton>(*window_, "按钮_短链接转长连接");
      Click(button);
      QVERIFY2(window_->runner().Busy(), c.name);
      QCOMPARE(button->text(), QStringLiteral("停止"));

      // Two lines, and the third address under way.
      const QString done = Lines({LongLink("5001"), LongLink("5002")});
      QTRY_COMPARE_WITH_TIMEOUT(TextOf(*window_, "编辑框_长链接结果"), done, kRunBoundMs);
      QTRY_COMPARE_WITH_TIMEOUT(TextOf(*window_, kStatusLine),
                                QStringLiteral("正在转换 3/4…"), kRunBoundMs);
      QVERIFY2(window_->runner().Busy(), c.name);

      // The user adds an address at the end meanwhile.
      auto* box = Control(*window_, "编辑框_短链接输入");
      Click(box);
      PressKey(Qt::Key_End, Qt::ControlModifier);
      TypeText(QStringLiteral(" added"));

      if (c.escape) {
        PressKey(Qt::Key_Escape);
      } else {
        Click(button);
      }
      QVERIFY2(WaitForRunToEnd(*window_, kCancelBoundMs), c.name);

      QVERIFY2(window_->isVisible(), c.name);
      const QString list = done + Lines({QString(), QString()});
      QVERIFY2(TextOf(*window_, "编辑框_长链接结果") == list, c.name);
      QVERIFY2(ClipboardText() == list, c.name);
      QCOMPARE(TextOf(*window_, "编辑框_短链接输入"),
               QStringLiteral("https://mp.weixin.qq.com/s/stalled  已取消\r\n"
                              "https://mp.weixin.qq.com/s/four added"));
      QCOMPARE(TextOf(*window_, kStatusLine),
               QStringLiteral("已取消：已转换 2 个，2 个失败（已留在输入框）"));
      QVERIFY2(notices.notices().empty(), c.name);
      QVERIFY2(button->text() == QStringLiteral("转换"), c.name);
    }
  }

  void theListGrowsWhileTheRunGoesOn() {
    tls_->RoutePath("/s/fast", Response::Html(ArticleWithMid("2001")));
    Response slow = Response::Html(ArticleWithMid("2002"));
    slow.delay = std::chrono::milliseconds(800);
    tls_->RoutePath("/s/slow", slow);
    SetTextOf(*window_, "编辑框_短链接输入",
              QStringLiteral("https://mp.weixin.qq.com/s/fast https://mp.weixin.qq.com/s/slow"));
    // Read while the worker waits for the slow page; the window runs timers.
    QString midway;
    QTimer::singleShot(400, this, [&] { midway = TextOf(*window_, "编辑框_长链接结果"); });

    RunResolve();

    QCOMPARE(midway, Lines({LongLink("2001")}));
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), Lines({LongLink("2001"), LongLink("2002")}));
  }

  void longRunsOfLettersAroundAnAddress() {
    // A run of letters is a possible scheme until the "://" is missing; each
    // run must be given up once, not once per letter: runs four times as
    // long take about four times as long, not sixteen. Short lines come
    // first and last, so that the box lays out only them: Qt takes long to
    // lay out a line with no break in it.
    tls_->RoutePath("/s/one", Response::Html(ArticleWithMid("3001")));
    QString lines;
    for (int i = 0; i < 100; ++i) lines += QStringLiteral("链接如下：\n");
    const double growth = GrowthOf(
        [&](std::size_t letters) {
          const QString run(static_cast<qsizetype>(letters), QLatin1Char('x'));
          SetTextOf(*window_, "编辑框_短链接输入",
                    lines + run + QStringLiteral("\nhttps://mp.weixin.qq.com/s/one\n") + run +
                        QStringLiteral(":/\n") + run + QStringLiteral("\n") + lines);
          tls_->ClearRequests();
          // The addresses are found on the tool's worker thread.
          const double seconds = WallTimeOf([&] { RunResolve(); });
          [&] {
            QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), Lines({LongLink("3001")}));
            QCOMPARE(tls_->RequestCount(), std::size_t{1});
            QCOMPARE(TextOf(*window_, "编辑框_短链接输入"), QString());
          }();
          return seconds;
        },
        75 * 1000, 2);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(growth < kLinearGrowthLimit, qPrintable(QString::number(growth)));
  }

  void fiveMegabytesHoldingOneVeryLongAddress() {
    // Prose with line breaks around one address of a million characters.
    const QString paragraph = QStringLiteral("巷子里的青石板被雨水洗得发亮，脚步声一直传到尽头。\n");
    QString prose;
    while (prose.size() < 512 * 1024) prose += paragraph;
    const QString address =
        QStringLiteral("http://mp.weixin.qq.com/s/") + QString(1000 * 1000, QLatin1Char('a'));
    const QString input = prose + prose + address + QLatin1Char('\n') + prose + prose;
    SetTextOf(*window_, "编辑框_短链接输入", input);
    QVERIFY(window_->controls().GetControlText("编辑框_短链接输入").size() >= 5u * 1000 * 1000);

    RunResolve();

    // One address, sent whole, one line: the server has no page for it.
    QCOMPARE(plain_->RequestCount(), std::size_t{1});
    QCOMPARE(plain_->Requests().front().target.size(), std::size_t{3 + 1000 * 1000});
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), Lines({QString()}));
    QCOMPARE(TextOf(*window_, "编辑框_短链接输入"), address + QStringLiteral("  未找到长链接"));
  }

  // Requests keep the pacing interval apart, measured on the server, and
  // the status line says how long the wait before the next one is.
  void requestsArePaced() {
    // Unrouted paths reach the fallback, which notes when each came.
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> times;
    const std::string page = ArticleWithMid("6001");
    tls_->SetFallback([&](const Request&) {
      std::lock_guard lock(mutex);
      times.push_back(std::chrono::steady_clock::now());
      return Response::Html(page);
    });
    FetchSettings paced = window_->fetchSettings();
    paced.pacingSeconds = 1.0;
    window_->SetFetchSettings(paced);
    SetTextOf(*window_, "编辑框_短链接输入",
              QStringLiteral("https://mp.weixin.qq.com/s/p1 https://mp.weixin.qq.com/s/p2 "
                             "https://mp.weixin.qq.com/s/p3"));
    Click(Control<QPushButton>(*window_, "按钮_短链接转长连接"));
    QTRY_VERIFY_WITH_TIMEOUT(TextOf(*window_, kStatusLine).startsWith(QStringLiteral("下一个 ")),
                             kRunBoundMs);
    QVERIFY(WaitForRunToEnd(*window_));
    std::lock_guard lock(mutex);
    QCOMPARE(times.size(), std::size_t{3});
    for (std::size_t i = 1; i < times.size(); ++i) {
      const double gap = std::chrono::duration<double>(times[i] - times[i - 1]).count();
      QVERIFY2(gap >= 1.0, qPrintable(QString::number(gap)));
    }
    QCOMPARE(TextOf(*window_, kStatusLine), QStringLiteral("已转换 3 个链接并复制"));
  }

  // The network fails for one address in the middle of a run: the others
  // are converted, the list keeps an empty line for it, the input box keeps
  // it with its reason, and pressing 转换 again (once the network is back)
  // converts just it.
  void aNetworkOutageLosesNothingAndIsRetried() {
    tls_->RoutePath("/s/n1", Response::Html(ArticleWithMid("7001")));
    tls_->RoutePath("/s/n2", Response::Raw(""));  // the connection drops every time
    tls_->RoutePath("/s/n3", Response::Html(ArticleWithMid("7003")));
    SetTextOf(*window_, "编辑框_短链接输入",
              QStringLiteral("https://mp.weixin.qq.com/s/n1\nhttps://mp.weixin.qq.com/s/n2\n"
                             "https://mp.weixin.qq.com/s/n3"));
    RunResolve();
    const QString list = Lines({LongLink("7001"), QString(), LongLink("7003")});
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), list);
    QCOMPARE(ClipboardText(), list);
    const QString kept = TextOf(*window_, "编辑框_短链接输入");
    QVERIFY2(kept.startsWith(QStringLiteral("https://mp.weixin.qq.com/s/n2  网络连接失败：")),
             qPrintable(kept));
    QVERIFY2(!kept.contains(QStringLiteral("\n")), qPrintable(kept));
    QCOMPARE(TextOf(*window_, kStatusLine), QStringLiteral("已转换 2 个，1 个失败（已留在输入框）"));

    tls_->RoutePath("/s/n2", Response::Html(ArticleWithMid("7002")));
    tls_->ClearRequests();
    RunResolve();
    QCOMPARE(TextOf(*window_, "编辑框_长链接结果"), Lines({LongLink("7002")}));
    QCOMPARE(TextOf(*window_, "编辑框_短链接输入"), QString());
    QCOMPARE(tls_->RequestCount(), std::size_t{1});
  }

 private:
  void RunResolve() {
    auto* button = Control<QPushButton>(*window_, "按钮_短链接转长连接");
    QVERIFY(button != nullptr);
    Click(button);
    QVERIFY(WaitForRunToEnd(*window_));
  }

  void beforeWindow() override {
    tls_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    plain_ = std::make_unique<LoopbackServer>();
    routes_ = std::make_unique<EngineRoutes>(std::vector<HostRoute>{
        {"mp.weixin.qq.com:443", *tls_}, {"mp.weixin.qq.com:80", *plain_}});
  }
  void afterWindow() override {
    window_->tabs()->setCurrentIndex(2);
    // Unpaced, but for the test of pacing.
    FetchSettings unpaced = window_->fetchSettings();
    unpaced.pacingSeconds = 0;
    window_->SetFetchSettings(unpaced);
  }

  void afterWindowClosed() override {
    routes_.reset();
    plain_.reset();
    tls_.reset();
  }

  std::unique_ptr<LoopbackServer> tls_;
  std::unique_ptr<LoopbackServer> plain_;
};

QTEST_MAIN(ShortLinksTest)
#include "short_links_test.moc"
