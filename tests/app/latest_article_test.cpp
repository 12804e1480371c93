// The latest-article tool through the real window: the query typed into
// 编辑框2_查询最新文章, a click on 提取, an account search that the window's
// connect-to routes send from weixin.sogou.com to a server on 127.0.0.1, and
// the fetch of the article the result page links to.
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "app/widget_controls.h"
#include "tests/lookups/article_fixture.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"
#include "text/escape.h"
#include "text/markers.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// The search address with the escaped query in its place.
std::string SearchTarget(const std::string& escapedQuery) {
  return "/weixin?type=1&s_from=input&query=" + escapedQuery + "&ie=utf8&_sug_=y&_sug_type_=";
}

// The latest-article links of the first and the third account of
// sogou_results.html, with their "&amp;" turned into "&".
const char kFirstArticle[] =
    "/s?src=11&timestamp=1587450600&ver=2290&signature=Zm9yX3Rlc3Rfb25seV8w&new=1";
const char kThirdArticle[] =
    "/s?src=11&timestamp=1587300000&ver=2290&signature=Zm9yX3Rlc3Rfb25seV8y&new=1";

const char* const kResultBoxes[] = {"编辑框2_微信昵称", "编辑框2_微信号", "编辑框2_最新文章",
                                    "编辑框2_原始ID",   "编辑框2_图文标题", "编辑框2_图文简介"};

struct Boxes {
  QString nickname, wechatNumber, link, originalId, title, summary;
};

Boxes ReadBoxes(MainWindow& window) {
  return {TextOf(window, kResultBoxes[0]), TextOf(window, kResultBoxes[1]),
          TextOf(window, kResultBoxes[2]), TextOf(window, kResultBoxes[3]),
          TextOf(window, kResultBoxes[4]), TextOf(window, kResultBoxes[5])};
}

// What the user's typing leaves in the query box: the text, in black.
void EnterQuery(MainWindow& window, const QString& query) {
  window.controls().SetControlTextColor("编辑框2_查询最新文章", kColorBlack);
  SetTextOf(window, "编辑框2_查询最新文章", query);
}

void CompareBoxes(const Boxes& got, const Boxes& want) {
  QCOMPARE(got.nickname, want.nickname);
  QCOMPARE(got.wechatNumber, want.wechatNumber);
  QCOMPARE(got.link, want.link);
  QCOMPARE(got.originalId, want.originalId);
  QCOMPARE(got.title, want.title);
  QCOMPARE(got.summary, want.summary);
}

// The permanent link that data/article_page.html gives: the link box and the
// clipboard get it rather than the search's temporary link, which expires.
const char kPermanentLink[] =
    "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=2247483650&idx=1&sn="
    "5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f";

// What the article page of data/article_page.html gives for the last three.
const Boxes kArticleFields = {{}, {}, {}, QStringLiteral("gh_7e3a91c0d5b2"),
                              QStringLiteral("春日里的一碗阳春面"),
                              QStringLiteral("老街口那家面馆，开了三十年，汤还是那锅汤。")};

}  // namespace

class LatestArticleTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void foundAccountFillsSixBoxesAndCopiesTheLink() {
    sogou_->Route(SearchTarget("%u9752%u67F3"), Response::Html(ReadLookupFixture("sogou_results.html")));
    EnterQuery(*window_, QStringLiteral("  青柳  "));
    NoticeRecorder notices;

    RunSearch();

    QCOMPARE(TextOf(*window_, "编辑框2_查询最新文章"), QStringLiteral("青柳"));
    const QString link = QString::fromLatin1(kPermanentLink);
    Boxes want = kArticleFields;
    want.nickname = QStringLiteral("青柳杂货铺");
    want.wechatNumber = QStringLiteral("qingliu_zahuo");
    want.link = link;
    CompareBoxes(ReadBoxes(*window_), want);
    QCOMPARE(ClipboardText(), link);
    QVERIFY(notices.notices().empty());
    QCOMPARE(TextOf(*window_, "透明标签10"), QStringLiteral("已复制最新文章链接"));

    // One search on plain http with the escaped query, then one fetch of the
    // link with every "&amp;" of the page turned into "&".
    QCOMPARE(sogou_->RequestCount(), std::size_t{1});
    QCOMPARE(QString::fromStdString(sogou_->Requests().front().Header("Host")),
             QStringLiteral("weixin.sogou.com"));
    QCOMPARE(articles_->RequestCount(), std::size_t{1});
    QCOMPARE(QString::fromStdString(articles_->Requests().front().target),
             QString::fromLatin1(kFirstArticle));
  }

  // The result page with edits, each row with what the boxes then show.
  void resultPageVariants() {
    struct Case {
      const char* name;
      std::vector<std::pair<std::string, std::string>> edits;
      QString nickname, link;
      bool articleFetched;  // and no notice; else a notice says why the article fields are empty
    };
    const QString first = QString::fromLatin1(kPermanentLink);
    const Case cases[] = {
        {"highlight tags in capitals are removed too",
         {{"<em><!--red_beg-->", "<EM><!--RED_BEG-->"}, {"<!--red_end--></em>", "<!--Red_End--></Em>"}},
         QStringLiteral("青柳杂货铺"), first, true},
        {"first account without a latest article: no link, not a later account's",
         {{"<dt>最近文章：</dt>\n            <dd><a target=\"_blank\" uigs=\"account_article_0\"",
           "<dt>最近动态：</dt>\n            <dd><a target=\"_blank\" uigs=\"account_article_0\""}},
         QStringLiteral("青柳杂货铺"), QString(), false},
        {"no latest article at all: the empty link, and a notice why",
         {{"最近文章", "最近动态"}},
         QStringLiteral("青柳杂货铺"), QString(), false},
    };
    const std::string page = ReadLookupFixture("sogou_results.html");
    for (const auto& c : cases) {
      std::string edited = page;
      for (const auto& [from, to] : c.edits) {
        QVERIFY2(edited.find(from) != std::string::npos, c.name);
        edited = ReplaceAll(std::move(edited), from, to);
      }
      sogou_->Route(SearchTarget("%u9752%u67F3"), Response::Html(edited));
      articles_->ClearRequests();
      EnterQuery(*window_, QStringLiteral("青柳"));
      window_->controls().SetClipboardText("before");
      NoticeRecorder notices;

      RunSearch();

      const Boxes got = ReadBoxes(*window_);
      QVERIFY2(got.nickname == c.nickname, c.name);
      QVERIFY2(got.wechatNumber == QStringLiteral("qingliu_zahuo"), c.name);
      QVERIFY2(got.link == c.link, c.name);
      QVERIFY2(ClipboardText() == c.link, c.name);
      QVERIFY2(notices.notices().size() == (c.articleFetched ? 0u : 1u), c.name);
      const Boxes article = c.articleFetched ? kArticleFields : Boxes{};
      QVERIFY2(got.originalId == article.originalId, c.name);
      QVERIFY2(got.title == article.title, c.name);
      QVERIFY2(got.summary == article.summary, c.name);
      QVERIFY2(articles_->RequestCount() == (c.articleFetched ? 1u : 0u), c.name);
    }
  }

  // The article page with edits that once misled this tool's own markers
  // (user_name ... user_name_new, msg_title, msg_desc up to the first
  // semicolon): the page reader reads the fields whole.
  void articlePageVariants() {
    struct Case {
      const char* name;
      std::pair<std::string, std::string> edit;
      QString originalId, title, summary;
    };
    const QString id = kArticleFields.originalId;
    const QString title = kArticleFields.title;
    const QString summary = kArticleFields.summary;
    const Case cases[] = {
        {"no user_name_new", {"var user_name_new", "var user_alias"}, id, title, summary},
        {"no msg_title", {"var msg_title", "var msg_heading"}, id, title, summary},
        {"no msg_cdn_url after the summary", {"var msg_cdn_url", "var msg_cover_url"},
         id, title, summary},
        {"a semicolon inside the summary",
         {"汤还是那锅汤。", "汤;还是那锅汤。"}, id, title,
         QStringLiteral("老街口那家面馆，开了三十年，汤;还是那锅汤。")},
    };
    const std::string page = ReadLookupFixture("article_page.html");
    sogou_->Route(SearchTarget("%u9752%u67F3"),
                  Response::Html(ReadLookupFixture("sogou_results.html")));
    for (const auto& c : cases) {
      QVERIFY2(page.find(c.edit.first) != std::string::npos, c.name);
      articles_->Route(kFirstArticle,
                       Response::Html(ReplaceAll(page, c.edit.first, c.edit.second)));
      EnterQuery(*window_, QStringLiteral("青柳"));
      NoticeRecorder notices;

      RunSearch();

      const Boxes got = ReadBoxes(*window_);
      QVERIFY2(got.nickname == QStringLiteral("青柳杂货铺"), c.name);
      QVERIFY2(got.originalId == c.originalId, c.name);
      QVERIFY2(got.title == c.title, c.name);
      QVERIFY2(got.summary == c.summary, c.name);
      QVERIFY2(ClipboardText() == got.link, c.name);
      QVERIFY2(notices.notices().empty(), c.name);
    }
  }

  void noAccountGivesTheNoticeAndEmptyBoxes() {
    sogou_->Route(SearchTarget("zz_nobody_here"),
                  Response::Html(ReadLookupFixture("sogou_no_results.html")));
    // Boxes left over from an earlier run are emptied.
    for (const char* box : kResultBoxes) SetTextOf(*window_, box, QStringLiteral("old"));
    EnterQuery(*window_, QStringLiteral("zz_nobody_here"));
    window_->controls().SetClipboardText("before");
    NoticeRecorder notices;

    RunSearch();

    CompareBoxes(ReadBoxes(*window_), Boxes{});
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("未找到公众号，请在微信手动查询")});
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
    QCOMPARE(sogou_->RequestCount(), std::size_t{1});
    QCOMPARE(articles_->RequestCount(), std::size_t{0});
  }

  void searchPageThatCannotBeFetchedGivesTheNotice() {
    // No route: the server answers 404 with a page holding no account.
    EnterQuery(*window_, QStringLiteral("qingliu_zahuo"));
    NoticeRecorder notices;
    RunSearch();
    CompareBoxes(ReadBoxes(*window_), Boxes{});
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("未找到公众号，请在微信手动查询")});
    QCOMPARE(QString::fromStdString(sogou_->Requests().at(0).target),
             QString::fromStdString(SearchTarget("qingliu_zahuo")));
  }

  void theHintIsNeverSearched() {
    // A fresh window: the query box still shows its grey hint.
    const Text hint = window_->controls().GetControlText("编辑框2_查询最新文章");
    QVERIFY(!hint.empty());
    QCOMPARE(window_->controls().GetControlTextColor("编辑框2_查询最新文章"), kColorHintGrey);
    SetTextOf(*window_, "编辑框2_微信号", QStringLiteral("kept"));
    NoticeRecorder notices;

    Click(Control(*window_, "按钮_提取最新文章"));
    QTest::qWait(0);

    QVERIFY(!window_->runner().Busy());
    QCOMPARE(sogou_->RequestCount(), std::size_t{0});
    QCOMPARE(window_->controls().GetControlText("编辑框2_查询最新文章"), hint);
    QCOMPARE(TextOf(*window_, "编辑框2_微信号"), QStringLiteral("kept"));
    QCOMPARE(notices.texts(), QStringList{QStringLiteral("请输入微信号、原始ID或昵称")});
    QCOMPARE(TextOf(*window_, "透明标签10"), QStringLiteral("请输入微信号、原始ID或昵称"));
  }

  // A search that stalls: the status line says it is searching, the result
  // boxes of the search before are emptied, 停止 ends it within a small
  // fraction of the fetch time-out with nothing written, copied or noticed.
  void stopEndsAStalledSearch() {
    Response stalled;
    stalled.neverAnswer = true;
    sogou_->Route(SearchTarget("qingliu_zahuo"), stalled);
    for (const char* box : kResultBoxes) SetTextOf(*window_, box, QStringLiteral("old"));
    EnterQuery(*window_, QStringLiteral("qingliu_zahuo"));
    window_->controls().SetClipboardText("before");
    NoticeRecorder notices;
    auto* button = Control<QPushButton>(*window_, "按钮_提取最新文章");

    Click(button);
    QCOMPARE(TextOf(*window_, "透明标签10"), QStringLiteral("正在搜索…"));
    CompareBoxes(ReadBoxes(*window_), Boxes{});
    QCOMPARE(button->text(), QStringLiteral("停止"));
    QTRY_COMPARE_WITH_TIMEOUT(sogou_->RequestCount(), std::size_t{1}, kRunBoundMs);
    Click(button);
    QVERIFY(WaitForRunToEnd(*window_, kCancelBoundMs));

    QCOMPARE(TextOf(*window_, "透明标签10"), QStringLiteral("已取消"));
    CompareBoxes(ReadBoxes(*window_), Boxes{});
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
    QVERIFY(notices.notices().empty());
    QCOMPARE(button->text(), QStringLiteral("提取"));
  }

  void enterInTheQueryBoxRunsTheSearch() {
    sogou_->Route(SearchTarget("qingliu"), Response::Html(ReadLookupFixture("sogou_results.html")));
    auto* query = Control(*window_, "编辑框2_查询最新文章");
    Click(query);  // a press empties the box
    TypeText(QStringLiteral("qingliu"));
    PressKey(Qt::Key_Return);
    QVERIFY(WaitForRunToEnd(*window_));
    QCOMPARE(TextOf(*window_, "编辑框2_微信昵称"), QStringLiteral("青柳杂货铺"));
    QCOMPARE(ClipboardText(), QString::fromLatin1(kPermanentLink));
    QCOMPARE(QApplication::focusWidget(), query);
  }

  // The window keeps Sogou's cookies as a browser does: what the first
  // search receives, the next one sends (checked on the server).
  void aCookieOfOneSearchGoesWithTheNext() {
    Response first = Response::Html(ReadLookupFixture("sogou_results.html"));
    first.headers.push_back("Set-Cookie: SNUID=7A1B2C3D; path=/; domain=.sogou.com");
    first.headers.push_back("Set-Cookie: SUV=00990F; path=/");
    sogou_->Route(SearchTarget("%u9752%u67F3"), first);
    sogou_->Route(SearchTarget("qingliu_zahuo"),
                  Response::Html(ReadLookupFixture("sogou_results.html")));
    EnterQuery(*window_, QStringLiteral("青柳"));
    RunSearch();
    EnterQuery(*window_, QStringLiteral("qingliu_zahuo"));
    RunSearch();

    const std::vector<Request> searches = sogou_->Requests();
    QCOMPARE(searches.size(), std::size_t{2});
    QVERIFY(!searches[0].HasHeader("Cookie"));
    const std::string sent = searches[1].Header("Cookie");
    QVERIFY2(sent.find("SNUID=7A1B2C3D") != std::string::npos, sent.c_str());
    QVERIFY2(sent.find("SUV=00990F") != std::string::npos, sent.c_str());
    QCOMPARE(TextOf(*window_, "编辑框2_微信昵称"), QStringLiteral("青柳杂货铺"));
  }

 private:
  void RunSearch() {
    auto* button = Control<QPushButton>(*window_, "按钮_提取最新文章");
    QVERIFY(button != nullptr);
    Click(button);
    QVERIFY(WaitForRunToEnd(*window_));
  }

  void beforeWindow() override {
    sogou_ = std::make_unique<LoopbackServer>();
    articles_ = std::make_unique<LoopbackServer>();
    routes_ = std::make_unique<EngineRoutes>(std::vector<HostRoute>{
        {"weixin.sogou.com:80", *sogou_}, {"mp.weixin.qq.com:80", *articles_}});
    const std::string article = ReadLookupFixture("article_page.html");
    QVERIFY(!article.empty());
    articles_->Route(kFirstArticle, Response::Html(article));
    articles_->Route(kThirdArticle, Response::Html(article));
  }
  void afterWindow() override { window_->tabs()->setCurrentIndex(1); }
  void afterWindowClosed() override {
    routes_.reset();
    articles_.reset();
    sogou_.reset();
  }

  std::unique_ptr<LoopbackServer> sogou_;
  std::unique_ptr<LoopbackServer> articles_;
};

QTEST_MAIN(LatestArticleTest)
#include "latest_article_test.moc"
