// The first tool through its button, against a real HTTPS server on
// 127.0.0.1 that answers for mp.weixin.qq.com: the hint refusal, the trim
// written back, the seven boxes, the clipboard or the notice, and what the
// window does while the request waits.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>

#include "app/project_links.h"
#include "lookups/lookups.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// The box the address is typed into and the button that starts the lookup, reached by their
// control names through Control, TextOf and SetTextOf.
constexpr char kQueryBox[] = "编辑框_查询公众号id";
constexpr char kRunButton[] = "按钮_提取公众号ID";

// The result boxes in the order the handler writes them.
const char* const kResultBoxes[] = {"编辑框_原始ID",   "编辑框_微信号",   "编辑框_昵称",
                                    "编辑框_图文标题", "编辑框_图文简介", "编辑框_发布日期",
                                    "编辑框_微信链接1"};

// The publish stamp the page carries in its script; the date box is checked against
// TimestampToText of this same string, so the expectation follows that formatting rather than a
// date written into the test.
constexpr char kStamp[] = "1587450600";

// An invented article page holding every marker the lookup cuts at.
std::string ArticlePageHtml(bool withWechatNumber, const std::string& extraScript = {}) {
  // The page is UTF-8 and is served with that charset; the title sits in og:title and the nickname
  // in the profile_nickname element, both of which the lookup cuts out.
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
      "<meta property=\"og:title\" content=\"窗边的一盆绿萝\" />\n"
      "</head><body>\n"
      "<strong class=\"profile_nickname\">青禾札记</strong>\n";
  // Without this label and value pair the page has no account number, which the id-only route
  // relies on to show that the original id is copied instead.
  if (withWechatNumber) {
    page +=
        "<label class=\"profile_meta_label\">微信号</label>\n"
        "<span class=\"profile_meta_value\">qinghenotes</span>\n";
  }
  // extraScript lands between msg_desc and msg_cdn_url; the perm route puts biz, mid, idx and sn
  // there, and the test expects the link box to show an address built from exactly those four
  // values.
  page +=
      "<script>\n"
      "var user_name = \"gh_5a0e2d9b7c31\";\n"
      "var msg_desc = \"浇水、晒太阳，和它一起过冬。\";\n" + extraScript +
      "var msg_cdn_url = \"http://img.gavrel.example/a.jpg\";\n"
      "!function(){var i=\"9\",n=\"" + std::string(kStamp) + "\",s=\"2020-04-21\";}();\n"
      "</script></body></html>\n";
  return page;
}

// The expected publish time, formatted the way the handler formats it and turned into UTF-8 for
// QString.
QString PublishTimeOf(const char* stamp) {
  return QString::fromStdString(TextToUtf8(TimestampToText(stamp)));
}

}  // namespace

// beforeWindow, run before the window is made, sets up the TLS loopback server and the host route
// that sends mp.weixin.qq.com to it; afterWindowClosed takes them down again.
class ArticleLookupWindowTest final : public WindowTest {
  Q_OBJECT

 private slots:
  // The box still shows its grey hint here, so the click must stop before any request: the
  // results, the clipboard and the box text stay as they were, and only the notice appears.
  void refusesWhileTheHintShows() {
    for (const char* box : kResultBoxes) SetTextOf(*window_, box, QStringLiteral("old"));
    window_->controls().SetClipboardText("before");
    const QString hint = TextOf(*window_, kQueryBox);
    NoticeRecorder notices;

    Click(Control(*window_, kRunButton));

    QCOMPARE(notices.texts(), QStringList{QStringLiteral("请输入微信链接")});
    // The recorded notice carries a closing time, so the refusal does not leave the notice
    // standing open.
    QVERIFY(notices.notices().front().closedAtMs >= 0);
    for (const char* box : kResultBoxes) QCOMPARE(TextOf(*window_, box), QStringLiteral("old"));
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
    QCOMPARE(TextOf(*window_, kQueryBox), hint);
    QCOMPARE(server_->RequestCount(), std::size_t{0});
  }

  // Clicking into the box clears the hint, and moving straight on to the button without typing
  // puts the hint back, so this refuses just as the untouched box does.
  void clickingInAndStraightOnToTheButtonStillRefuses() {
    Click(Control(*window_, kQueryBox));
    QCOMPARE(TextOf(*window_, kQueryBox), QString());
    NoticeRecorder notices;
    // The box loses the focus to the button, takes its hint back, and the
    // click then finds it grey.
    Click(Control(*window_, kRunButton));
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("请输入微信链接")});
    QCOMPARE(window_->controls().GetControlTextColor(kQueryBox), kColorHintGrey);
    QCOMPARE(server_->RequestCount(), std::size_t{0});
  }

  // The handler decides by the text colour alone: grey or any colour other than black refuses
  // whatever the text says, while black runs the lookup even on the hint's own words.
  void onlyTheColourSaysWhetherTheHintShows() {
    const QString link = QStringLiteral("https://mp.weixin.qq.com/s/full");
    const QString hint = TextOf(*window_, kQueryBox);
    struct Case {
      const char* name;
      QString text;
      std::uint32_t color;
      QString notice;  // empty: the lookup runs and copies
      std::size_t requests;
      QString shown;   // the box's text after the click
    };
    const Case cases[] = {
        {"a link drawn grey", link, kColorHintGrey, QStringLiteral("请输入微信链接"), 0, link},
        {"a link drawn in another colour", link, 0x000000FF, QStringLiteral("请输入微信链接"), 0,
         link},
        // Black: the lookup runs on it, on the example address among its
        // words, which the box then shows (the server has no such page).
        {"the hint's text drawn black", hint, kColorBlack,
         QStringLiteral("未获得原始ID，请确认微信链接是否正确"), 1,
         QString::fromUtf8(kExampleArticleAddress)},
        {"a link drawn black", link, kColorBlack, QString(), 1, link},
    };
    for (const Case& c : cases) {
      // Cleared per case so that RequestCount counts only the lookup of that case.
      server_->ClearRequests();
      SetTextOf(*window_, kQueryBox, c.text);
      window_->controls().SetControlTextColor(kQueryBox, c.color);
      NoticeRecorder notices;
      RunLookup();
      const QStringList expected = c.notice.isEmpty() ? QStringList{} : QStringList{c.notice};
      QVERIFY2(notices.texts() == expected, c.name);
      QVERIFY2(server_->RequestCount() == c.requests, c.name);
      QVERIFY2(TextOf(*window_, kQueryBox) == c.shown, c.name);
    }
    // The last case, a real link drawn black, leaves the original id taken from the /s/full page.
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
  }

  void aFullLookupFillsTheSevenBoxesAndTheClipboard() {
    Click(Control(*window_, kQueryBox));
    // The blanks around the address are typed on purpose: the handler trims them, writes the
    // trimmed address back into the box and requests only the trimmed path.
    TypeText(QStringLiteral("  https://mp.weixin.qq.com/s/full?a=1  "));
    window_->controls().SetClipboardText("before");
    NoticeRecorder notices;

    RunLookup();

    const QString address = QStringLiteral("https://mp.weixin.qq.com/s/full?a=1");
    QCOMPARE(TextOf(*window_, kQueryBox), address);  // trimmed and written back
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
    QCOMPARE(TextOf(*window_, "编辑框_微信号"), QStringLiteral("qinghenotes"));
    QCOMPARE(TextOf(*window_, "编辑框_昵称"), QStringLiteral("青禾札记"));
    QCOMPARE(TextOf(*window_, "编辑框_图文标题"), QStringLiteral("窗边的一盆绿萝"));
    QCOMPARE(TextOf(*window_, "编辑框_图文简介"), QStringLiteral("浇水、晒太阳，和它一起过冬。"));
    QCOMPARE(TextOf(*window_, "编辑框_发布日期"), PublishTimeOf(kStamp));
    QVERIFY(!TextOf(*window_, "编辑框_发布日期").isEmpty());
    QCOMPARE(TextOf(*window_, "编辑框_微信链接1"), address);
    // With an account number on the page, that number goes to the clipboard rather than the
    // original id.
    QCOMPARE(ClipboardText(), QStringLiteral("qinghenotes"));
    QVERIFY(notices.notices().empty());

    QCOMPARE(server_->RequestCount(), std::size_t{1});
    QCOMPARE(server_->Requests().at(0).target, std::string("/s/full?a=1"));
    // The Host header still names the public host although the connection reached the loopback
    // server on 127.0.0.1.
    QCOMPARE(server_->Requests().at(0).Header("Host"), std::string("mp.weixin.qq.com"));
  }

  // A page that gives its permanent link: the link box shows that rather
  // than the short address looked up, and its copy button copies it.
  void theLinkBoxShowsThePermanentLink() {
    Click(Control(*window_, kQueryBox));
    TypeText(QStringLiteral("https://mp.weixin.qq.com/s/perm"));
    RunLookup();
    const QString permanent = QStringLiteral(
        "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=2247483650&idx=1&sn="
        "5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f");
    QCOMPARE(TextOf(*window_, "编辑框_微信链接1"), permanent);
    Click(Control(*window_, "按钮6"));
    QCOMPARE(ClipboardText(), permanent);
  }

  void aLinkPastedWithItsLineEndIsLookedUp() {
    Click(Control(*window_, kQueryBox));
    // The pasted CR LF must reach neither the box nor the request target; both come out without
    // it.
    QApplication::clipboard()->setText(QStringLiteral("https://mp.weixin.qq.com/s/full\r\n"));
    QTest::keyClick(Control(*window_, kQueryBox), Qt::Key_V, Qt::ControlModifier);
    NoticeRecorder notices;
    RunLookup();
    QVERIFY(notices.notices().empty());
    QCOMPARE(TextOf(*window_, kQueryBox), QStringLiteral("https://mp.weixin.qq.com/s/full"));
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
    QCOMPARE(ClipboardText(), QStringLiteral("qinghenotes"));
    QCOMPARE(server_->RequestCount(), std::size_t{1});
    QCOMPARE(server_->Requests().at(0).target, std::string("/s/full"));
  }

  // /s/id-only serves the page without the account-number pair.
  void withoutAWechatNumberTheOriginalIdIsCopied() {
    Click(Control(*window_, kQueryBox));
    TypeText(QStringLiteral("https://mp.weixin.qq.com/s/id-only"));
    RunLookup();
    QCOMPARE(TextOf(*window_, "编辑框_微信号"), QString());
    QCOMPARE(ClipboardText(), QStringLiteral("gh_5a0e2d9b7c31"));
  }

  void aFailedLookupEmptiesThePreviousResultsAndShowsTheNotice() {
    Click(Control(*window_, kQueryBox));
    TypeText(QStringLiteral("https://mp.weixin.qq.com/s/full"));
    // This first lookup fills the boxes and the clipboard so that the failing one after it can
    // show that it empties them.
    RunLookup();
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
    QCOMPARE(ClipboardText(), QStringLiteral("qinghenotes"));

    Click(Control(*window_, kQueryBox));  // empties the box again
    // No route is set for /s/gone, so the answer lacks every marker the lookup cuts at.
    TypeText(QStringLiteral("https://mp.weixin.qq.com/s/gone"));
    NoticeRecorder notices;
    RunLookup();

    QCOMPARE(notices.texts(), QStringList{QStringLiteral("未获得原始ID，请确认微信链接是否正确")});
    for (const char* box : {"编辑框_原始ID", "编辑框_微信号", "编辑框_昵称", "编辑框_图文标题",
                            "编辑框_图文简介"}) {
      QVERIFY2(TextOf(*window_, box).isEmpty(), box);
    }
    // A page without a stamp shows no publish time, not a date in 1970.
    QCOMPARE(TextOf(*window_, "编辑框_发布日期"), QString());
    // The link box takes the address looked up even when the lookup fails.
    QCOMPARE(TextOf(*window_, "编辑框_微信链接1"), QStringLiteral("https://mp.weixin.qq.com/s/gone"));
    QCOMPARE(ClipboardText(), QStringLiteral("qinghenotes"));  // nothing copied
    // Two requests in all: the failing lookup still reached the server.
    QCOMPARE(server_->RequestCount(), std::size_t{2});
  }

  // Blanks trim to the empty address, for which no request is sent; the failure notice still
  // shows, and the box stays black because it never went back to its hint.
  void blanksOnlyRunTheLookupOnTheEmptyAddress() {
    Click(Control(*window_, kQueryBox));
    TypeText(QStringLiteral("   "));
    NoticeRecorder notices;
    RunLookup();  // the blanks keep the box black
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("未获得原始ID，请确认微信链接是否正确")});
    QCOMPARE(TextOf(*window_, kQueryBox), QString());
    QCOMPARE(window_->controls().GetControlTextColor(kQueryBox), kColorBlack);
    QCOMPARE(TextOf(*window_, "编辑框_微信链接1"), QString());
    QCOMPARE(server_->RequestCount(), std::size_t{0});
  }

  // The click returns while the request waits, so the window stays usable, shows the busy cursor,
  // and the link box reads the query box only when the run ends.
  void whileTheRequestWaitsTheWindowLivesAndTheLinkBoxTakesTheBoxAsItIsThen() {
    Click(Control(*window_, kQueryBox));
    TypeText(QStringLiteral("https://mp.weixin.qq.com/s/slow"));
    Click(Control(*window_, kRunButton));
    // The click returned with the lookup under way; the window takes the
    // change at once, and the link box takes the box as it is at the end.
    QVERIFY(window_->runner().Busy());
    QCOMPARE(window_->cursor().shape(), Qt::BusyCursor);
    SetTextOf(*window_, kQueryBox, QStringLiteral("changed meanwhile"));
    QCOMPARE(TextOf(*window_, kQueryBox), QStringLiteral("changed meanwhile"));
    // The slow route holds its answer for 800 ms, long enough for the busy checks above to run
    // before the page arrives.
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(window_->cursor().shape(), Qt::ArrowCursor);  // taken back at the end
    QCOMPARE(TextOf(*window_, "编辑框_原始ID"), QStringLiteral("gh_5a0e2d9b7c31"));
    QCOMPARE(TextOf(*window_, "编辑框_微信链接1"), QStringLiteral("changed meanwhile"));
  }

 private:
  // Waits for the run to end because the click returns while the request is still under way.
  void RunLookup() {
    Click(Control(*window_, kRunButton));
    QVERIFY(WaitForRunToEnd(*window_));
  }

  void beforeWindow() override {
    // TLS, so that the lookup's HTTPS request is answered.
    server_ = std::make_unique<LoopbackServer>(LoopbackServer::Options{.tls = true});
    server_->RoutePath("/s/full", Response::Html(ArticlePageHtml(true), "utf-8"));
    server_->RoutePath("/s/id-only", Response::Html(ArticlePageHtml(false), "utf-8"));
    server_->RoutePath(
        "/s/perm",
        Response::Html(ArticlePageHtml(true,
                                       "var biz = \"MzI0NTc4OTEyMw==\";\n"
                                       "var mid = \"2247483650\";\n"
                                       "var idx = \"1\";\n"
                                       "var sn = \"5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f\";\n"),
                       "utf-8"));
    // The same page as /s/full, held back so the request stays open during the busy checks.
    Response slow = Response::Html(ArticlePageHtml(true), "utf-8");
    slow.delay = std::chrono::milliseconds(800);
    server_->RoutePath("/s/slow", slow);
    // Requests for mp.weixin.qq.com on port 443 are sent to the loopback server instead of the
    // network.
    routes_ = std::make_unique<EngineRoutes>(
        std::vector<HostRoute>{{"mp.weixin.qq.com:443", *server_}});
  }
  void afterWindowClosed() override {
    // The routes go first, since they were built from *server_.
    routes_.reset();
    server_.reset();
  }

  std::unique_ptr<LoopbackServer> server_;
};

QTEST_MAIN(ArticleLookupWindowTest)
#include "article_lookup_window_test.moc"
