// The article lookup end to end on the pages of today and of every state a
// page can be in: the real request engine fetches invented pages from a TLS
// server on 127.0.0.1, to which the engine's test routes send
// mp.weixin.qq.com.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "lookups/lookups.h"
#include "tests/lookups/scoped_env.h"
#include "tests/pages/page_fixtures.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using testing::GrowPage;
using testing::LoopbackServer;
using testing::PageFixtureUtf8;
using testing::Response;
using testing::EngineRoutes;
using testing::ScopedEnv;

constexpr const char* kHost = "https://mp.weixin.qq.com";

Text T(const std::string& utf8) { return Utf8ToText(utf8); }
// The same text as the program's code page bytes (GBK for these characters).
std::string TextOf(const std::string& utf8) { return Utf8ToText(utf8); }

class ArticleTodayTest : public ::testing::Test {
 protected:
  // TZ is UTC here, yet the times checked below come out in +08:00, so the lookup's formatting
  // must not follow the process's time zone; LC_ALL=C keeps the locale fixed as well.
  ScopedEnv env_{{"TZ", "UTC"}, {"LC_ALL", "C"}};
  LoopbackServer server_{LoopbackServer::Options{.tls = true}};
  // server_ must be declared above this line: members are built in declaration order, and this
  // route table takes server_ when it is built. The route sends the engine's connections for
  // mp.weixin.qq.com:443 to the loopback server.
  EngineRoutes routes_{{{"mp.weixin.qq.com:443", server_}}};

  // Takes a path on the host (which may carry a query) and looks it up through the real engine.
  // routes_.With applies the test routes to the given settings, so every lookup in the fixture
  // reaches server_.
  ArticleLookup Lookup(const std::string& path, const FetchSettings& settings = {}) {
    return LookupArticleAccount(std::string(kHost) + path, routes_.With(settings));
  }
};

// Each layout leaves out some fields. An empty expected string means that layout does not carry
// the field, and the lookup must give it empty rather than a value from somewhere else.
TEST_F(ArticleTodayTest, EveryLayoutFillsEveryFieldItCarries) {
  struct Case {
    const char* fixture;
    std::string originalId, wechatNumber, nickname, title, summary, stamp, permanentLink;
    // The value put on the clipboard. In every row it is the WeChat number when the page has one,
    // and otherwise the original ID, as in share_sn_slot and video_2019.
    std::string copied;
  };
  const Case cases[] = {
      {"today_article.html", "gh_fe02be2b2ff0", "xuanyuancoding", "轩辕的编程宇宙",
       "AI编程害死我了，给我的抓包软件埋了一个大雷！", "一次\"抓包\"事故的复盘", "1762747210",
       "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
       "&sn=52c2c5acc9ff4567b10d1408a333693c",
       "xuanyuancoding"},
      {"share_sn_slot.html", "gh_0a1b2c3d4e5f", "", "小号&大号", "转发：今天的一篇好文", "",
       "1735689600",
       "https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=2650000001&idx=2"
       "&sn=d196d09c958a5d6997e17e43629a1025",
       "gh_0a1b2c3d4e5f"},
      {"picture_share.html", "gh_240fbf8b33e4", "", "图片&生活", "周末去看海 <3", "",
       "1748741400",
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f0",
       "gh_240fbf8b33e4"},
      {"text_share.html", "gh_5e6f7a8b9c0d", "duanjuji", "短句集",
       "第一行\n第二行 \"引号\" 与 '单引号'", "", "1767225600",
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483700&idx=1"
       "&sn=aabbccddeeff00112233445566778899",
       "duanjuji"},
      // The classic cuts give the WeChat number and nickname; the stamp of
      // late 2020 (i= instead of s=) comes from the reader.
      {"classic_2020.html", "gh_0123456789ab", "gcdyweixin", "共产党员", "年终回顾",
       "第一行\n第二行", "1608818529",
       "https://mp.weixin.qq.com/s?__biz=MjM5NjM4MDAxMg==&mid=2655078412&idx=1"
       "&sn=0123456789abcdef0123456789abcdef",
       "gcdyweixin"},
      {"video_2019.html", "gh_8210a5250940", "", "视频&生活", "threadlocal", "", "1574952848",
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
       "&sn=abcdefabcdefabcdefabcdefabcdef12",
       "gh_8210a5250940"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each fixture gets its own path, so every route stays in place and no answer from an earlier
    // case can leak into a later one.
    const std::string path = std::string("/s/") + c.fixture;
    server_.RoutePath(path, Response::Html(PageFixtureUtf8(c.fixture), "utf-8"));
    const ArticleLookup got = Lookup(path);
    EXPECT_EQ(TextToUtf8(got.account.originalId), c.originalId);
    EXPECT_EQ(TextToUtf8(got.account.wechatNumber), c.wechatNumber);
    EXPECT_EQ(TextToUtf8(got.account.nickname), c.nickname);
    EXPECT_EQ(TextToUtf8(got.account.title), c.title);
    EXPECT_EQ(TextToUtf8(got.account.summary), c.summary);
    // Both time fields are compared with the program's own conversion of the same stamp. This
    // checks that they are consistent; the exact format is pinned down in the three-megabyte test.
    EXPECT_EQ(got.account.publishTime, TimestampToText(c.stamp));
    EXPECT_EQ(got.details.publishStamp, c.stamp);
    EXPECT_EQ(got.details.publishIso, StampToIso8601(c.stamp));
    EXPECT_EQ(got.details.permanentLink, c.permanentLink);
    EXPECT_EQ(got.details.status, LookupStatus::kOk);
    // The outcome has no notice here: a page read in full only copies.
    EXPECT_EQ(got.outcome, (LookupOutcome{OutcomeKind::CopyToClipboard, T(c.copied)}));
  }
}

// The traps of real pages through the first tool: every field from the
// reader, and a page that is no article named as such.
TEST_F(ArticleTodayTest, TheTrapsOfRealPagesGiveTheRightValues) {
  struct Case {
    const char* fixture;
    std::string originalId, nickname, title, summary, permanentLink;
    LookupStatus status;
    // Only one of these two is used. A row with an empty copied value expects a notice instead, as
    // in the profile and verification-wall rows.
    std::string copied, notice;
  };
  // The copied value need not be the original ID. classic_wxid_2018 has an ID starting with wxid_
  // but copies chenbao1978.
  const Case cases[] = {
      {"picture_share_swiper.html", "gh_240fbf8b33e4", "图片生活", "三张海边的照片",
       "看海图2和日落",
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889397&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f1",
       LookupStatus::kOk, "gh_240fbf8b33e4", ""},
      {"text_share_escaped_head.html", "gh_5e6f7a8b9c0d", "短句集",
       "早安\n今天也要好好吃饭 \"加油\"", "", "", LookupStatus::kOk, "gh_5e6f7a8b9c0d", ""},
      {"classic_wxid_2018.html", "wxid_8k2m4n6p8q0r12", "晨报", "今日要闻", "本报讯", "",
       LookupStatus::kOk, "chenbao1978", ""},
      {"generics_title.html", "gh_3c4d5e6f7a8b", "码农日常", "Java中List<String>的三种用法",
       "Map<K, V> 也一样 <3", "", LookupStatus::kOk, "gh_3c4d5e6f7a8b", ""},
      // The classic cut would give the other account's ID, cut first.
      {"other_account_first.html", "gh_fe02be2b2ff0", "轩辕的编程宇宙", "本号的文章", "", "",
       LookupStatus::kOk, "xuanyuancoding", ""},
      {"profile_page.html", "", "共产党员", "", "", "", LookupStatus::kNotArticle, "",
       "该链接不是文章（公众号主页、介绍或历史消息页），请使用文章链接"},
      {"verification_wall.html", "", "", "", "", "", LookupStatus::kVerificationWall, "",
       "微信要求验证（环境异常），请在浏览器中打开链接完成验证后再试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = std::string("/s/trap-") + c.fixture;
    server_.RoutePath(path, Response::Html(PageFixtureUtf8(c.fixture), "utf-8"));
    const ArticleLookup got = Lookup(path);
    EXPECT_EQ(TextToUtf8(got.account.originalId), c.originalId);
    EXPECT_EQ(TextToUtf8(got.account.nickname), c.nickname);
    EXPECT_EQ(TextToUtf8(got.account.title), c.title);
    EXPECT_EQ(TextToUtf8(got.account.summary), c.summary);
    EXPECT_EQ(got.details.permanentLink, c.permanentLink);
    // On failure, the status name is printed, not its number.
    EXPECT_EQ(got.details.status, c.status) << LookupStatusName(got.details.status);
    // An empty copied value picks ShowNotice with the row's notice. For example,
    // verification_wall.html must give ShowNotice and nothing to copy.
    const LookupOutcome want = c.copied.empty()
                                   ? LookupOutcome{OutcomeKind::ShowNotice, T(c.notice)}
                                   : LookupOutcome{OutcomeKind::CopyToClipboard, T(c.copied)};
    EXPECT_EQ(got.outcome, want);
  }
}

// An account's own page that names its user name: the name is copied, and
// the notice says the link is no article.
TEST_F(ArticleTodayTest, AnAccountPageCopiesTheAccountItNames) {
  // The nickname sits between newlines and spaces, but the lookup is expected to give it trimmed.
  // The user name is read from a double-quoted script variable.
  server_.RoutePath("/mp/profile_ext",
                    Response::Html("<strong class=\"profile_nickname\">\n  共产党员\n</strong>"
                                   "<script>var user_name = \"gh_0123456789ab\";</script>",
                                   "utf-8"));
  // The route is for the path alone, while the request carries a query; the test relies on the
  // server matching the path only.
  const ArticleLookup got = Lookup("/mp/profile_ext?action=home&__biz=MjM5NjM4MDAxMg==");
  EXPECT_EQ(got.details.status, LookupStatus::kNotArticle);
  EXPECT_EQ(got.account.nickname, T("共产党员"));
  // This outcome both copies and shows a notice. The account is named even though the link is no
  // article.
  EXPECT_EQ(got.outcome,
            (LookupOutcome{OutcomeKind::CopyToClipboard, "gh_0123456789ab",
                           T("该链接不是文章（公众号主页、介绍或历史消息页），请使用文章链接")}));
}

// GrowPage pads today's page to 3 * 1024 * 1024 = 3,145,728 bytes. Fields must still be found in a
// page this large.
TEST_F(ArticleTodayTest, AThreeMegabytePageOfTodaysLayoutGivesEveryField) {
  server_.RoutePath("/s/big", Response::Html(GrowPage(PageFixtureUtf8("today_article.html"),
                                                      3 * 1024 * 1024),
                                             "utf-8"));
  const ArticleLookup got = Lookup("/s/big");
  EXPECT_EQ(got.account.originalId, "gh_fe02be2b2ff0");
  EXPECT_EQ(got.account.title, T("AI编程害死我了，给我的抓包软件埋了一个大雷！"));
  // Stamp 1762747210 is 14,410 s after 2025-11-10 00:00:00 UTC (1762732800), which is 04:00:10
  // UTC. Shown at +08:00, that is 12:00:10, even with TZ set to UTC.
  EXPECT_EQ(got.account.publishTime, "2025-11-10  12:00:10");
  EXPECT_EQ(got.details.publishIso, "2025-11-10T12:00:10+08:00");
}

// Each page below holds only its state's telltale text, and each must map to its own status and
// notice.
TEST_F(ArticleTodayTest, EveryNonArticlePageGetsANoticeOfItsOwn) {
  struct Case {
    const char* name;
    std::string page;
    LookupStatus status;
    std::string notice;
  };
  const Case cases[] = {
      {"deleted", "<h2 class=\"weui-msg__title warn\">该内容已被发布者删除</h2>",
       LookupStatus::kDeleted, "该文章已被发布者删除"},
      {"unavailable", "<title>该内容暂时无法查看</title><p>该内容暂时无法查看</p>",
       LookupStatus::kUnavailable, "该内容暂时无法查看，请稍后再试"},
      {"expired", "<p>链接已过期</p>", LookupStatus::kExpired, "链接已过期"},
      {"complaint", "<p>此内容被投诉且经审核涉嫌侵权，无法查看。</p>", LookupStatus::kComplaint,
       "该内容被投诉涉嫌侵权，无法查看"},
      {"account blocked", "<p>此帐号已被屏蔽, 内容无法查看</p>", LookupStatus::kAccountBlocked,
       "该公众号已被屏蔽、注销或正在迁移"},
      {"send failed", "<p>此内容发送失败无法查看</p>", LookupStatus::kSendFailed,
       "该内容发送失败，无法查看"},
      {"system error", "<div class=\"global_error_msg\">系统出错</div>",
       LookupStatus::kSystemError, "微信页面出错，请稍后再试"},
      {"too frequent", "<p>你的访问过于频繁，需要从微信打开验证身份，是否需要继续访问当前页面？</p>",
       LookupStatus::kTooFrequent, "访问过于频繁，请稍后再试"},
      {"verification wall", "<p>环境异常</p><p>当前环境异常，完成验证后即可继续访问。</p><a>去验证</a>",
       LookupStatus::kVerificationWall,
       "微信要求验证（环境异常），请在浏览器中打开链接完成验证后再试"},
      {"not an article", "<html><body>hello</body></html>", LookupStatus::kNotFound,
       "未获得原始ID，请确认微信链接是否正确"},
  };
  // The counter gives each row a distinct path, /s/state1, /s/state2 and so on.
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/s/state" + std::to_string(++row);
    server_.RoutePath(path, Response::Html(c.page, "utf-8"));
    const ArticleLookup got = Lookup(path);
    // On a mismatch, the engine's detail text is printed, so a failure in the fetch can be told
    // apart from a wrong reading.
    EXPECT_EQ(got.details.status, c.status) << TextToUtf8(got.details.networkDetail);
    EXPECT_EQ(got.outcome, (LookupOutcome{OutcomeKind::ShowNotice, T(c.notice)}));
    // None of these pages may yield an ID or a publish time.
    EXPECT_EQ(got.account.originalId, "");
    EXPECT_EQ(got.account.publishTime, "");
  }
}

// The service's small notice pages declare no charset in a meta tag; they
// are UTF-8 all the same, said so by their Content-Type or not at all. A
// page of GBK bytes without any declaration stays GBK.
TEST_F(ArticleTodayTest, APageWithoutAMetaCharsetIsStillReadRight) {
  struct Case {
    const char* name;
    std::string body;
    std::string charset;
    LookupStatus status;
  };
  // An empty charset leaves the Content-Type without one. The third body is the same text
  // converted to code-page bytes by TextOf, and it must still read as the expired page.
  const Case cases[] = {
      {"UTF-8 said by the Content-Type", "<p>链接已过期</p>", "utf-8", LookupStatus::kExpired},
      {"UTF-8 said nowhere", "<p>链接已过期</p>", "", LookupStatus::kExpired},
      {"GBK said nowhere", TextOf("<p>链接已过期</p>"), "", LookupStatus::kExpired},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/s/undeclared" + std::to_string(++row);
    server_.RoutePath(path, Response::Html(c.body, c.charset));
    EXPECT_EQ(Lookup(path).details.status, c.status);
  }
}

// The page at the redirect target says only "请稍候" and has none of the wall's text, so the status
// can only come from the address it was redirected to.
TEST_F(ArticleTodayTest, TheVerificationWallIsKnownByTheAddressRedirectedTo) {
  server_.RoutePath("/s/walled",
                    Response::Redirect(std::string(kHost) +
                                       "/mp/wappoc_appmsgcaptcha?poc_token=x&target_url=y"));
  server_.RoutePath("/mp/wappoc_appmsgcaptcha", Response::Html("<p>请稍候</p>", "utf-8"));
  const ArticleLookup got = Lookup("/s/walled");
  EXPECT_EQ(got.details.status, LookupStatus::kVerificationWall);
  EXPECT_EQ(got.outcome.kind, OutcomeKind::ShowNotice);
}

// The account is read from window.cgiData, whose values are in single quotes. del_reason is
// present, but the notice checked does not include it.
TEST_F(ArticleTodayTest, AViolationPageCopiesTheAccountItNamesAndSaysTheArticleIsGone) {
  server_.RoutePath(
      "/s/removed",
      Response::Html("<h2 class='weui-msg__title title'>此内容因违规无法查看</h2>"
                     "<script>window.cgiData = { del_reason_id: '10001', del_reason: "
                     "'涉嫌过度营销、骚扰用户', user_name: 'gh_7aed10cde089', nick_name: "
                     "'神光的编程秘籍' };</script>",
                     "utf-8"));
  const ArticleLookup got = Lookup("/s/removed");
  EXPECT_EQ(got.account.originalId, "gh_7aed10cde089");
  EXPECT_EQ(got.account.nickname, T("神光的编程秘籍"));
  EXPECT_EQ(got.details.status, LookupStatus::kViolation);
  EXPECT_EQ(got.outcome, (LookupOutcome{OutcomeKind::CopyToClipboard, "gh_7aed10cde089",
                                        T("该内容因违规无法查看")}));
}

TEST_F(ArticleTodayTest, AMigratedAccountIsFollowedOnceToItsNewPage) {
  const std::string moved = "<p>该公众号已迁移</p><script>var transferTargetLink = '" +
                            std::string(kHost) + "/s/new';</script>";
  server_.RoutePath("/s/old", Response::Html(moved, "utf-8"));
  server_.RoutePath("/s/new", Response::Html(PageFixtureUtf8("today_article.html"), "utf-8"));
  const ArticleLookup got = Lookup("/s/old");
  EXPECT_EQ(got.account.originalId, "gh_fe02be2b2ff0");
  // The account's link stays the address the user gave, not the page the move led to.
  EXPECT_EQ(got.account.link, std::string(kHost) + "/s/old");
  EXPECT_EQ(got.details.status, LookupStatus::kOk);
  // ASSERT rather than EXPECT, so the index [1] below is only read when two requests exist.
  ASSERT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(server_.Requests()[1].target, "/s/new");

  // A move whose new page says nothing either: the move is named, and it is
  // not followed a second time.
  const std::string again = "<p>该公众号已迁移</p><script>var transferTargetLink = '" +
                            std::string(kHost) + "/s/old';</script>";
  server_.RoutePath("/s/loop", Response::Html(again, "utf-8"));
  // Clears the first lookup's requests, so the count of 2 below belongs to this lookup alone.
  server_.ClearRequests();
  const ArticleLookup loop = Lookup("/s/loop");
  EXPECT_EQ(loop.details.status, LookupStatus::kMigrated);
  EXPECT_EQ(loop.outcome.kind, OutcomeKind::ShowNotice);
  EXPECT_EQ(server_.RequestCount(), 2u);
}

TEST_F(ArticleTodayTest, ANetworkFailureNamesTheNetwork) {
  // A response that never answers makes the engine wait until its time-out.
  Response silent;
  silent.neverAnswer = true;
  server_.RoutePath("/s/silent", silent);
  struct Case {
    const char* name;
    std::string address;
    std::string notice;
  };
  const Case cases[] = {
      {"refused", "https://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/s/x",
       "网络连接失败：连接被拒绝"},
      {"silent server", std::string(kHost) + "/s/silent", "网络连接失败：超时"},
      {"name that does not resolve",
       "https://" + std::string(64, 'a') + ".invalid/s/x", "网络连接失败：域名解析失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A one-second time-out keeps the silent-server row short, and each notice names its kind of
    // failure.
    const ArticleLookup got = LookupArticleAccount(c.address, routes_.With(FetchSettings{.timeoutSeconds = 1}));
    EXPECT_EQ(got.details.status, LookupStatus::kNetworkFailure);
    EXPECT_EQ(got.outcome, (LookupOutcome{OutcomeKind::ShowNotice, T(c.notice)}));
    // The engine's own words about the failure must be kept, whatever notice is shown.
    EXPECT_FALSE(got.details.networkDetail.empty());
  }
}

TEST_F(ArticleTodayTest, ACancelledLookupAsksNothing) {
  server_.RoutePath("/s/any", Response::Html(PageFixtureUtf8("today_article.html"), "utf-8"));
  // The flag is set before the lookup starts, so the server must see no request at all. A check
  // made only after connecting would fail here.
  const std::atomic<bool> cancel{true};
  const ArticleLookup got = Lookup("/s/any", {.cancel = &cancel});
  EXPECT_EQ(got.details.status, LookupStatus::kCancelled);
  EXPECT_EQ(got.outcome, (LookupOutcome{OutcomeKind::ShowNotice, T("已取消")}));
  EXPECT_EQ(server_.RequestCount(), 0u);
}

}  // namespace
}  // namespace gavrel
