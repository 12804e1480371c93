// End-to-end tests of the latest-article search as a function: the real
// request engine asks weixin.sogou.com on plain http, which redirects to a
// TLS server standing in for Sogou (result page, jump page, anti-spider
// page); the article comes from TLS and plain servers standing in for
// mp.weixin.qq.com. All of them on 127.0.0.1, reached through the engine's
// test routes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "lookups/lookups.h"
#include "tests/lookups/article_fixture.h"
#include "tests/pages/page_fixtures.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using testing::LoopbackServer;
using testing::ReadLookupFixture;
using testing::PageFixtureUtf8;
using testing::ReplaceAll;
using testing::Request;
using testing::Response;
using testing::EngineRoutes;

Text T(const char* utf8) { return Utf8ToText(utf8); }

// The search target for 青柳, escaped as the script engine escapes it.
const std::string kSearchTarget =
    "/weixin?type=1&s_from=input&query=%u9752%u67F3&ie=utf8&_sug_=y&_sug_type_=";
// The first account's jump link in sogou_today.html, "&amp;" decoded.
const std::string kFirstJump =
    "/link?url=dn9a_-gY295K0Rci_xozVXfdMkSQTLW6cwJThYulHEtVjXrGTiVgS8wLoP1mbDkSG0vDyT3mLpK4e3Ab"
    "qLIaQ1l&type=1&query=%E9%9D%92%E6%9F%B3";
// What sogou_jump.html assembles, on mp.weixin.qq.com.
const std::string kJumpTarget =
    "/s?src=11&timestamp=1762747210&ver=5912&signature=KDWh-qGpFN5Vu1TR9t30MwXyZt7aKcbN0mLq-"
    "Rr3Vd8sPf1hE6gTj&new=1";
// The first account's latest article in sogou_results.html (2017 form:
// absolute), "&amp;" decoded.
const std::string kFirstArticle2017 =
    "/s?src=11&timestamp=1587450600&ver=2290&signature=Zm9yX3Rlc3Rfb25seV8w&new=1";

const std::string kTodayPermanent =
    "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
    "&sn=52c2c5acc9ff4567b10d1408a333693c";

// The cookies the search answer sets, and the pairs the jump must carry.
const std::vector<std::string> kSearchCookies = {
    "Set-Cookie: SUID=5A1B2C3D4E5F; path=/; domain=.sogou.com",
    "Set-Cookie: SNUID=0F1E2D3C4B5A; path=/; domain=.sogou.com",
    "Set-Cookie: ABTEST=0|1762747210|v1; path=/",
};
const std::vector<std::string> kCookiePairs = {"SUID=5A1B2C3D4E5F", "SNUID=0F1E2D3C4B5A",
                                               "ABTEST=0|1762747210|v1"};

Response SearchAnswer(std::string page) {
  Response r = Response::Html(std::move(page), "utf-8");
  for (const std::string& line : kSearchCookies) r.headers.push_back(line);
  return r;
}

LookupOutcome Copy(Text text, Text notice = {}) {
  return {OutcomeKind::CopyToClipboard, std::move(text), std::move(notice)};
}
LookupOutcome Notice(Text text) { return {OutcomeKind::ShowNotice, std::move(text)}; }

class LatestArticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sogou's plain http answers with a redirect to https.
    sogouPlain_.SetFallback([](const Request& r) {
      return Response::Redirect("https://weixin.sogou.com" + r.target, 302);
    });
  }

  std::vector<Request> JumpRequests() const {
    std::vector<Request> jumps;
    for (const Request& r : sogou_.Requests()) {
      if (r.path == "/link") jumps.push_back(r);
    }
    return jumps;
  }

  LoopbackServer sogouPlain_;
  LoopbackServer sogou_{LoopbackServer::Options{.tls = true}};
  LoopbackServer articles_{LoopbackServer::Options{.tls = true}};
  LoopbackServer articlesPlain_;
  EngineRoutes routes_{{{"weixin.sogou.com:80", sogouPlain_},
                        {"weixin.sogou.com:443", sogou_},
                        {"mp.weixin.qq.com:443", articles_},
                        {"mp.weixin.qq.com:80", articlesPlain_}}};
  // The settings of a lookup that reaches these servers.
  [[nodiscard]] FetchSettings Net(FetchSettings settings = {}) const {
    return routes_.With(std::move(settings));
  }
};

TEST_F(LatestArticleTest, TodaysResultPageIsFollowedThroughTheJumpPage) {
  sogou_.Route(kSearchTarget, SearchAnswer(ReadLookupFixture("sogou_today.html")));
  sogou_.RoutePath("/link", Response::Html(ReadLookupFixture("sogou_jump.html")));
  articles_.RoutePath("/s", Response::Html(PageFixtureUtf8("today_article.html")));

  const LatestArticle got = FindLatestArticle(T("青柳"), Net());

  EXPECT_EQ(TextToUtf8(got.nickname), "青柳杂货铺");
  EXPECT_EQ(got.wechatNumber, "qingliu_zahuo");
  EXPECT_EQ(got.originalId, "gh_fe02be2b2ff0");
  EXPECT_EQ(TextToUtf8(got.title), "AI编程害死我了，给我的抓包软件埋了一个大雷！");
  EXPECT_EQ(TextToUtf8(got.summary), "一次\"抓包\"事故的复盘");
  // The permanent link, not the temporary one that expires within a day.
  EXPECT_EQ(got.link, kTodayPermanent);
  EXPECT_EQ(got.permanentLink, kTodayPermanent);
  EXPECT_EQ(got.status, LookupStatus::kOk);
  EXPECT_EQ(got.outcome, Copy(kTodayPermanent));

  // The search went to plain http and followed the redirect to https.
  ASSERT_EQ(sogouPlain_.RequestCount(), 1u);
  EXPECT_EQ(sogouPlain_.Requests()[0].target, kSearchTarget);
  EXPECT_EQ(sogouPlain_.Requests()[0].Header("Host"), "weixin.sogou.com");
  ASSERT_EQ(sogou_.RequestCount(), 2u);
  EXPECT_EQ(sogou_.Requests()[0].target, kSearchTarget);

  // The jump: the first account's link with k and h as the page's script
  // adds them, the search's cookies and the search address as Referer.
  const Request jump = sogou_.Requests()[1];
  ASSERT_EQ(jump.path, "/link");
  ASSERT_EQ(jump.target.rfind(kFirstJump + "&k=", 0), 0u) << jump.target;
  const std::string params = jump.target.substr(kFirstJump.size());
  const std::size_t hAt = params.find("&h=");
  ASSERT_NE(hAt, std::string::npos);
  const int k = std::stoi(params.substr(3, hAt - 3));
  EXPECT_GE(k, 1);
  EXPECT_LE(k, 100);
  const std::string clicked = "https://weixin.sogou.com" + kFirstJump;
  // h is the character k places past "url=" and 21 more; past the end of
  // the link (k is random, up to 100) it is empty, as the page's script
  // makes it.
  const std::size_t h = clicked.find("url=") + 4 + 21 + static_cast<std::size_t>(k);
  const std::string wantH = h < clicked.size() ? clicked.substr(h, 1) : std::string();
  EXPECT_EQ(params, "&k=" + std::to_string(k) + "&h=" + wantH);
  for (const std::string& pair : kCookiePairs) {
    EXPECT_NE(jump.Header("Cookie").find(pair), std::string::npos) << jump.Header("Cookie");
  }
  EXPECT_EQ(jump.Header("Referer"), "https://weixin.sogou.com" + kSearchTarget);
  EXPECT_EQ(jump.Header("Host"), "weixin.sogou.com");

  // The article at the address the jump page assembled, "@" removed.
  ASSERT_EQ(articles_.RequestCount(), 1u);
  EXPECT_EQ(articles_.Requests()[0].target, kJumpTarget);
  EXPECT_EQ(articles_.Requests()[0].Header("Host"), "mp.weixin.qq.com");
}

// The article behind the jump in every layout the page reader knows: the
// reader's values, the permanent link where the page gives one, else the
// address reached.
TEST_F(LatestArticleTest, ArticlePagesOfEveryLayout) {
  struct Case {
    const char* fixture;
    std::string originalId, title, summary, link;  // UTF-8
  };
  const std::string reached = "https://mp.weixin.qq.com" + kJumpTarget;
  const Case cases[] = {
      {"today_article.html", "gh_fe02be2b2ff0", "AI编程害死我了，给我的抓包软件埋了一个大雷！",
       "一次\"抓包\"事故的复盘", kTodayPermanent},
      {"share_sn_slot.html", "gh_0a1b2c3d4e5f", "转发：今天的一篇好文", "",
       "https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=2650000001&idx=2"
       "&sn=d196d09c958a5d6997e17e43629a1025"},
      {"picture_share.html", "gh_240fbf8b33e4", "周末去看海 <3", "",
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f0"},
      {"text_share.html", "gh_5e6f7a8b9c0d", "第一行\n第二行 \"引号\" 与 '单引号'", "",
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483700&idx=1"
       "&sn=aabbccddeeff00112233445566778899"},
      {"cgi_plain_2026.html", "gh_240fbf8b33e4", "一篇没有 JsDecode 的文章", "摘要",
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
       "&sn=1234567890abcdef1234567890abcdef"},
      {"classic_2020.html", "gh_0123456789ab", "年终回顾", "第一行\n第二行",
       "https://mp.weixin.qq.com/s?__biz=MjM5NjM4MDAxMg==&mid=2655078412&idx=1"
       "&sn=0123456789abcdef0123456789abcdef"},
      {"classic_temporary.html", "gh_77aa88bb99cc", "临时链接打开的文章", "摘要", reached},
      {"video_2019.html", "gh_8210a5250940", "threadlocal", "",
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
       "&sn=abcdefabcdefabcdefabcdefabcdef12"},
      {"video_2018.html", "gh_8210a5250940", "一段视频", "",
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
       "&sn=abcdefabcdefabcdefabcdefabcdef12"},
  };
  sogou_.Route(kSearchTarget, SearchAnswer(ReadLookupFixture("sogou_today.html")));
  sogou_.RoutePath("/link", Response::Html(ReadLookupFixture("sogou_jump.html")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string page = PageFixtureUtf8(c.fixture);
    ASSERT_FALSE(page.empty());
    articles_.RoutePath("/s", Response::Html(page));

    const LatestArticle got = FindLatestArticle(T("青柳"), Net());

    EXPECT_EQ(TextToUtf8(got.nickname), "青柳杂货铺");
    EXPECT_EQ(got.originalId, c.originalId);
    EXPECT_EQ(TextToUtf8(got.title), c.title);
    EXPECT_EQ(TextToUtf8(got.summary), c.summary);
    EXPECT_EQ(got.link, c.link);
    EXPECT_EQ(got.status, LookupStatus::kOk);
    EXPECT_EQ(got.outcome, Copy(c.link));
  }
}

// The traps of real pages through the search: the reader's values, or the
// page's status.
TEST_F(LatestArticleTest, TheTrapsOfRealPagesGiveTheRightValues) {
  struct Case {
    const char* fixture;
    std::string originalId, title, summary, link;  // UTF-8
    LookupStatus status;
  };
  const std::string reached = "https://mp.weixin.qq.com" + kJumpTarget;
  const Case cases[] = {
      {"picture_share_swiper.html", "gh_240fbf8b33e4", "三张海边的照片", "看海图2和日落",
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889397&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f1",
       LookupStatus::kOk},
      {"text_share_escaped_head.html", "gh_5e6f7a8b9c0d", "早安\n今天也要好好吃饭 \"加油\"", "",
       reached, LookupStatus::kOk},
      {"classic_wxid_2018.html", "wxid_8k2m4n6p8q0r12", "今日要闻", "本报讯", reached,
       LookupStatus::kOk},
      {"generics_title.html", "gh_3c4d5e6f7a8b", "Java中List<String>的三种用法",
       "Map<K, V> 也一样 <3", reached, LookupStatus::kOk},
      {"profile_page.html", "", "", "", reached, LookupStatus::kNotArticle},
      {"verification_wall.html", "", "", "", reached, LookupStatus::kVerificationWall},
  };
  sogou_.Route(kSearchTarget, SearchAnswer(ReadLookupFixture("sogou_today.html")));
  sogou_.RoutePath("/link", Response::Html(ReadLookupFixture("sogou_jump.html")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    articles_.RoutePath("/s", Response::Html(PageFixtureUtf8(c.fixture)));
    const LatestArticle got = FindLatestArticle(T("青柳"), Net());
    EXPECT_EQ(got.originalId, c.originalId);
    EXPECT_EQ(TextToUtf8(got.title), c.title);
    EXPECT_EQ(TextToUtf8(got.summary), c.summary);
    EXPECT_EQ(got.status, c.status) << LookupStatusName(got.status);
    if (c.status == LookupStatus::kOk) {
      EXPECT_EQ(got.link, c.link);
    }
  }
}

// The article of an account that moved is read from its new page, as the
// other two tools read it.
TEST_F(LatestArticleTest, AMovedAccountIsFollowedToItsNewPage) {
  sogou_.Route(kSearchTarget, SearchAnswer(ReadLookupFixture("sogou_today.html")));
  sogou_.RoutePath("/link", Response::Html(ReadLookupFixture("sogou_jump.html")));
  articles_.RoutePath("/s", Response::Html("<p>该公众号已迁移</p><script>var transferTargetLink = "
                                           "'https://mp.weixin.qq.com/s/moved';</script>"));
  articles_.RoutePath("/s/moved", Response::Html(PageFixtureUtf8("today_article.html")));
  const LatestArticle got = FindLatestArticle(T("青柳"), Net());
  EXPECT_EQ(got.status, LookupStatus::kOk) << LookupStatusName(got.status);
  EXPECT_EQ(got.originalId, "gh_fe02be2b2ff0");
  EXPECT_EQ(got.link, kTodayPermanent);
  EXPECT_EQ(got.outcome, Copy(kTodayPermanent));
}

// The 2017 result page links the article directly: no jump page.
TEST_F(LatestArticleTest, AbsoluteLinksOfThe2017PageAreFetchedAsTheyStand) {
  struct Case {
    const char* fixture;
    std::string originalId, link;
  };
  const Case cases[] = {
      {"classic_2020.html", "gh_0123456789ab",
       "https://mp.weixin.qq.com/s?__biz=MjM5NjM4MDAxMg==&mid=2655078412&idx=1"
       "&sn=0123456789abcdef0123456789abcdef"},
      // No permanent link on the page: the address reached, "&amp;" decoded.
      {"classic_temporary.html", "gh_77aa88bb99cc", "http://mp.weixin.qq.com" + kFirstArticle2017},
  };
  sogou_.Route(kSearchTarget, SearchAnswer(ReadLookupFixture("sogou_results.html")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    articlesPlain_.ClearRequests();
    articlesPlain_.Route(kFirstArticle2017, Response::Html(PageFixtureUtf8(c.fixture)));

    const LatestArticle got = FindLatestArticle(T("青柳"), Net());

    EXPECT_EQ(TextToUtf8(got.nickname), "青柳杂货铺");
    EXPECT_EQ(got.wechatNumber, "qingliu_zahuo");
    EXPECT_EQ(got.originalId, c.originalId);
    EXPECT_EQ(got.link, c.link);
    EXPECT_EQ(got.outcome, Copy(c.link));
    ASSERT_EQ(articlesPlain_.RequestCount(), 1u);
    EXPECT_EQ(articlesPlain_.Requests()[0].target, kFirstArticle2017);
    EXPECT_TRUE(JumpRequests().empty());
  }
}

// Every way a search can end without an article, each with what is shown.
TEST_F(LatestArticleTest, SearchesThatGiveNoArticleSayWhy) {
  const std::string today = ReadLookupFixture("sogou_today.html");
  const std::string antiSpider = ReadLookupFixture("sogou_antispider.html");
  const std::string jump = ReadLookupFixture("sogou_jump.html");
  const Text noAccount = T("未找到公众号，请在微信手动查询");
  const Text antiSpiderNotice = T("搜狗要求验证，请在浏览器中打开 weixin.sogou.com 完成验证后再试");
  struct Case {
    const char* name;
    Response search, jumpAnswer, article;
    LookupStatus status;
    std::string nickname, link;
    LookupOutcome outcome;
    std::size_t jumps, articles;
  };
  const Response article = Response::Html(PageFixtureUtf8("today_article.html"));
  const Case cases[] = {
      {"a page without any account", SearchAnswer(ReadLookupFixture("sogou_no_results.html")),
       Response::Html(jump), article, LookupStatus::kNoAccount, "", "", Notice(noAccount), 0, 0},
      {"the anti-spider page instead of results", Response::Html(antiSpider), Response::Html(jump),
       article, LookupStatus::kAntiSpider, "", "", Notice(antiSpiderNotice), 0, 0},
      {"the search redirected to the anti-spider address",
       Response::Redirect("https://weixin.sogou.com/antispider/?from=%2fweixin%3Ftype%3d1"),
       Response::Html(jump), article, LookupStatus::kAntiSpider, "", "", Notice(antiSpiderNotice),
       0, 0},
      {"the search answer breaks off", Response::Raw(""), Response::Html(jump), article,
       LookupStatus::kNetworkFailure, "", "", Notice(T("网络连接失败：712 服务器未响应!")), 0, 0},
      // The first account shows no latest article; the third one's is not
      // taken for it.
      {"first account without a latest article",
       SearchAnswer(ReplaceAll(
           today,
           "<dt>最近文章：</dt>\n            <dd><a target=\"_blank\" uigs=\"account_article_0\"",
           "<dt>最近动态：</dt>\n            <dd><a target=\"_blank\" uigs=\"account_article_0\"")),
       Response::Html(jump), article, LookupStatus::kNotFound, "青柳杂货铺", "",
       Copy("", T("该公众号没有最近文章")), 0, 0},
      {"the anti-spider page at the jump", SearchAnswer(today), Response::Html(antiSpider), article,
       LookupStatus::kAntiSpider, "青柳杂货铺", "", Copy("", antiSpiderNotice), 1, 0},
      {"the jump redirected to the anti-spider address", SearchAnswer(today),
       Response::Redirect("https://weixin.sogou.com/antispider/?from=%2flink"), article,
       LookupStatus::kAntiSpider, "青柳杂货铺", "", Copy("", antiSpiderNotice), 1, 0},
      {"a jump page that builds no address", SearchAnswer(today),
       Response::Html("<html><body>302 Found</body></html>"), article, LookupStatus::kNotFound,
       "青柳杂货铺", "", Copy("", T("搜狗的跳转页未给出文章地址")), 1, 0},
      // The wall's address is no link to copy: the article's own address is.
      {"the article redirected to the verification wall", SearchAnswer(today), Response::Html(jump),
       Response::Redirect("https://mp.weixin.qq.com/mp/wappoc_appmsgcaptcha?target_url=x"),
       LookupStatus::kVerificationWall, "青柳杂货铺", "https://mp.weixin.qq.com" + kJumpTarget,
       Copy("https://mp.weixin.qq.com" + kJumpTarget,
            T("微信要求验证（环境异常），请在浏览器中打开链接完成验证后再试")),
       1, 2},
  };
  articles_.RoutePath(
      "/mp/wappoc_appmsgcaptcha",
      Response::Html("<meta charset=\"utf-8\"><p>当前环境异常，完成验证后即可继续访问。</p>"
                     "<a>去验证</a>"));
  sogou_.RoutePath("/antispider/", Response::Html("<html><body></body></html>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sogou_.ClearRequests();
    articles_.ClearRequests();
    sogou_.Route(kSearchTarget, c.search);
    sogou_.RoutePath("/link", c.jumpAnswer);
    articles_.RoutePath("/s", c.article);

    const LatestArticle got = FindLatestArticle(T("青柳"), Net());

    EXPECT_EQ(got.status, c.status) << LookupStatusName(got.status);
    EXPECT_EQ(TextToUtf8(got.nickname), c.nickname);
    EXPECT_EQ(got.link, c.link);
    EXPECT_TRUE(got.originalId.empty());
    EXPECT_TRUE(got.title.empty());
    EXPECT_EQ(got.outcome, c.outcome)
        << TextToUtf8(got.outcome.text) << " / " << TextToUtf8(got.outcome.notice);
    EXPECT_EQ(JumpRequests().size(), c.jumps);
    EXPECT_EQ(articles_.RequestCount(), c.articles);
  }
}

TEST_F(LatestArticleTest, ACancelStopsTheSearchAndLeavesTheClipboardAlone) {
  sogou_.Route(kSearchTarget, SearchAnswer(ReadLookupFixture("sogou_today.html")));
  sogou_.RoutePath("/link", Response::Html(ReadLookupFixture("sogou_jump.html")));
  articles_.RoutePath("/s", Response::Html(PageFixtureUtf8("today_article.html")));
  struct Case {
    const char* name;
    bool flagSet;
    std::string refuse;  // the hook says no to an address holding this
    std::string nickname;
    std::size_t searches;
  };
  const Case cases[] = {
      {"flag set before the run: nothing is asked for", true, "", "", 0},
      {"the hook refuses the jump", false, "/link?", "青柳杂货铺", 1},
      {"the hook refuses the article", false, "mp.weixin.qq.com", "青柳杂货铺", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sogou_.ClearRequests();
    sogouPlain_.ClearRequests();
    articles_.ClearRequests();
    std::atomic<bool> cancel{c.flagSet};
    FetchSettings settings{.cancel = &cancel};
    if (!c.refuse.empty()) {
      settings.beforeRequest = [&](std::string_view address) {
        return address.find(c.refuse) == std::string_view::npos;
      };
    }

    const LatestArticle got = FindLatestArticle(T("青柳"), Net(settings));

    EXPECT_EQ(got.status, LookupStatus::kCancelled);
    EXPECT_EQ(got.outcome, Notice(T("已取消")));
    EXPECT_EQ(TextToUtf8(got.nickname), c.nickname);
    EXPECT_EQ(sogouPlain_.RequestCount(), c.searches);
    EXPECT_EQ(articles_.RequestCount(), 0u);
  }
}

}  // namespace
}  // namespace gavrel
