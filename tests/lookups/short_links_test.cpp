// End-to-end tests of the short-link tool as functions: the real request
// engine fetches invented article pages of every layout from a TLS server on
// 127.0.0.1 standing in for mp.weixin.qq.com.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "lookups/lookups.h"
#include "tests/lookups/article_fixture.h"
#include "tests/pages/page_fixtures.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "tests/text/pasted_addresses.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using testing::LoopbackServer;
using testing::PageFixtureUtf8;
using testing::Response;
using testing::EngineRoutes;

const std::string kHost = "https://mp.weixin.qq.com";

const std::string kTodayPermanent =
    "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
    "&sn=52c2c5acc9ff4567b10d1408a333693c";
const std::string kClassicPermanent =
    "https://mp.weixin.qq.com/s?__biz=MjM5NjM4MDAxMg==&mid=2655078412&idx=1"
    "&sn=0123456789abcdef0123456789abcdef";

// Pages are decoded by the charset their meta tag declares.
const std::string kWallPage =
    "<html><head><meta "
    "charset=\"utf-8\"></head><body><p>当前环境异常，完成验证后即可继续访问。</p><a>去验证</a></"
    "body></html>";
const std::string kTooFrequentPage =
    "<html><head><meta "
    "charset=\"utf-8\"></"
    "head><body><p>你的访问过于频繁，需要从微信打开验证身份，是否需要继续访问当前页面？</p>"
    "<a>验证身份</a></body></html>";

class ShortLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.RoutePath("/s/today", Response::Html(PageFixtureUtf8("today_article.html")));
    server_.RoutePath("/s/classic", Response::Html(PageFixtureUtf8("classic_2020.html")));
    server_.RoutePath("/s/wall",
                      Response::Redirect(kHost + "/mp/wappoc_appmsgcaptcha?target_url=x"));
    server_.RoutePath("/mp/wappoc_appmsgcaptcha", Response::Html(kWallPage));
    server_.RoutePath("/s/frequent", Response::Html(kTooFrequentPage));
    server_.RoutePath("/s/closed", Response::Raw(""));
  }

  std::size_t RequestsFor(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.path == path ? 1 : 0;
    return n;
  }

  LoopbackServer server_{LoopbackServer::Options{.tls = true}};
  EngineRoutes routes_{{{"mp.weixin.qq.com:443", server_}}};
  // The settings of a run that reaches the server.
  [[nodiscard]] FetchSettings Net(FetchSettings settings = {}) const {
    return routes_.With(std::move(settings));
  }
};

// One page of each layout behind a short link: the permanent link as the
// page reader makes it, with no escape left; the classic cut only where the
// page carries no biz, mid, idx or sn; never a text that is not an address.
TEST_F(ShortLinksTest, EveryLayoutGivesItsPermanentLink) {
  struct Case {
    const char* name;
    std::string page;  // UTF-8
    std::string link;
    LookupStatus status;
  };
  const Case cases[] = {
      // msg_link holds the short link itself.
      {"today's article", PageFixtureUtf8("today_article.html"), kTodayPermanent,
       LookupStatus::kOk},
      {"article share, sn in another slot", PageFixtureUtf8("share_sn_slot.html"),
       "https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=2650000001&idx=2"
       "&sn=d196d09c958a5d6997e17e43629a1025",
       LookupStatus::kOk},
      // Where the cut used to land in unrelated script.
      {"picture share", PageFixtureUtf8("picture_share.html"),
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f0",
       LookupStatus::kOk},
      {"text share", PageFixtureUtf8("text_share.html"),
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483700&idx=1"
       "&sn=aabbccddeeff00112233445566778899",
       LookupStatus::kOk},
      {"cgiDataNew without JsDecode", PageFixtureUtf8("cgi_plain_2026.html"),
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
       "&sn=1234567890abcdef1234567890abcdef",
       LookupStatus::kOk},
      // msg_link written with "&amp;".
      {"classic 2020", PageFixtureUtf8("classic_2020.html"), kClassicPermanent, LookupStatus::kOk},
      {"video 2019 (d. object, \\x26amp;)", PageFixtureUtf8("video_2019.html"),
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
       "&sn=abcdefabcdefabcdefabcdefabcdef12",
       LookupStatus::kOk},
      {"video 2018", PageFixtureUtf8("video_2018.html"),
       "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
       "&sn=abcdefabcdefabcdefabcdefabcdef12",
       LookupStatus::kOk},
      {"temporary-link page with an empty msg_link", PageFixtureUtf8("classic_temporary.html"), "",
       LookupStatus::kNotFound},
      // No biz/mid/idx/sn the reader reads: the classic cut, every escaped
      // "&" turned back, capitals too, in the canonical form (sn in lower
      // case, no chksm, no "#rd").
      {"classic cut with both escapes",
       "<script>appmsg.msg_link = \"http://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==\\X26AMP;"
       "mid=1&amp;idx=1\\x26amp;sn=52C2C5ACC9FF4567\\x26amp;chksm=ab#rd\";\n"
       "var user_uin = \"\"*1;</script>",
       "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=1&idx=1&sn=52c2c5acc9ff4567",
       LookupStatus::kOk},
      {"a msg_link with a capital escape, read by the reader",
       "<script>var msg_link = \"http://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==\\x26amp;"
       "mid=1\\x26amp;idx=1\\x26amp;sn=52C2C5ACC9FF4567\\x26amp;chksm=ab#rd\";</script>",
       "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=1&idx=1&sn=52c2c5acc9ff4567",
       LookupStatus::kOk},
      // A short link is no permanent link, wherever it is cut from.
      {"a classic cut that gives a short link gives an empty line",
       "<script>appmsg.msg_link = \"https://mp.weixin.qq.com/s/KDWh_qGpFN5Vu1TR9t30Mw\";"
       "var user_uin = 0;</script>",
       "", LookupStatus::kNotFound},
      {"a cut that lands in markup gives an empty line",
       "<div class=\"msg_link_box\"></div><script type=\"text/javascript\">var user_uin = 0;"
       "</script>",
       "", LookupStatus::kNotFound},
      {"a cut that gives no web address gives an empty line",
       "<script>var msg_link = \"data-appid\";var user_uin = 0;</script>", "",
       LookupStatus::kNotFound},
      {"deleted article",
       "<meta charset=\"utf-8\"><h2 class=\"weui-msg__title warn\">该内容已被发布者删除</h2>", "",
       LookupStatus::kDeleted},
      // A loop's "var idx = 0" before the data object's idx.
      {"picture share behind a swiper loop", PageFixtureUtf8("picture_share_swiper.html"),
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889397&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f1",
       LookupStatus::kOk},
      {"an account's own page", PageFixtureUtf8("profile_page.html"), "",
       LookupStatus::kNotArticle},
      {"the verification wall, naming js_content in its script",
       PageFixtureUtf8("verification_wall.html"), "", LookupStatus::kVerificationWall},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.page.empty());
    const std::string path = "/s/layout" + std::to_string(++row);
    server_.RoutePath(path, Response::Html(c.page));

    const ShortLinkResult got = ResolveShortLink(kHost + path, Net());

    EXPECT_EQ(got.link, c.link);
    EXPECT_EQ(got.status, c.status) << LookupStatusName(got.status);
    EXPECT_EQ(got.address, kHost + path);
    EXPECT_EQ(got.link.find("amp;"), std::string::npos);
    EXPECT_EQ(got.link.find("\\x"), std::string::npos);
  }
}

TEST_F(ShortLinksTest, ARunGivesOneLineEachAsSoonAsReady) {
  const Text text = Utf8ToText("看这两篇 " + kHost + "/s/today " + kHost + "/s/classic\n" + kHost +
                               "/s/closed\r\n再来一次：" + kHost + "/s/today");
  std::vector<ShortLinkResult> lines;
  std::vector<std::size_t> requestsAtLine;
  const ShortLinkRun run = ResolveShortLinks(
      text,
      [&](const ShortLinkResult& r) {
        lines.push_back(r);
        requestsAtLine.push_back(server_.RequestCount());
      },
      Net());

  EXPECT_EQ(run.list,
            kTodayPermanent + "\r\n" + kClassicPermanent + "\r\n\r\n" + kTodayPermanent + "\r\n");
  EXPECT_EQ(run.done, 4);
  EXPECT_EQ(run.failed, 1);
  EXPECT_FALSE(run.stopped);
  EXPECT_EQ(run.stopReason, LookupStatus::kOk);
  EXPECT_EQ(run.remainingInput, "");
  ASSERT_EQ(lines.size(), 4u);
  const LookupStatus statuses[] = {LookupStatus::kOk, LookupStatus::kOk,
                                   LookupStatus::kNetworkFailure, LookupStatus::kOk};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].index, i + 1);
    EXPECT_EQ(lines[i].total, 4);
    EXPECT_EQ(lines[i].status, statuses[i]);
    // Each line is handed over before the next address is asked for.
    EXPECT_EQ(requestsAtLine[i], static_cast<std::size_t>(i + 1));
  }
  EXPECT_EQ(lines[2].address, kHost + "/s/closed");
  EXPECT_FALSE(lines[2].networkDetail.empty());
  // The same address twice is fetched twice.
  EXPECT_EQ(RequestsFor("/s/today"), 2u);
}

// A block stops the run at the address that met it: the lines before it
// stay, that address and everything after it stay in the input.
TEST_F(ShortLinksTest, ABlockStopsTheRunKeepingWhatIsLeft) {
  struct Case {
    const char* name;
    std::string blocked;  // path of the blocking page
    LookupStatus reason;
  };
  const Case cases[] = {
      {"verification wall", "/s/wall", LookupStatus::kVerificationWall},
      {"too frequent", "/s/frequent", LookupStatus::kTooFrequent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ClearRequests();
    // In the program's code page, as the window hands text over.
    const Text rest = Utf8ToText(kHost + c.blocked + " 和 " + kHost + "/s/classic\n");
    const Text text = Utf8ToText("一：" + kHost + "/s/today\n二：") + rest;
    std::vector<int> indexes;

    const ShortLinkRun run =
        ResolveShortLinks(text, [&](const ShortLinkResult& r) { indexes.push_back(r.index); }, Net());

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.stopReason, c.reason);
    EXPECT_EQ(run.list, kTodayPermanent + "\r\n");
    EXPECT_EQ(run.done, 1);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.remainingInput, rest);
    EXPECT_EQ(indexes, std::vector<int>{1});
    EXPECT_EQ(RequestsFor("/s/classic"), 0u);
  }
}

TEST_F(ShortLinksTest, ACancelStopsBeforeTheNextAddress) {
  const std::string rest = kHost + "/s/classic " + kHost + "/s/today";
  const std::string text = kHost + "/s/today " + rest;
  std::atomic<bool> cancel{false};
  const FetchSettings settings = Net({.cancel = &cancel});

  const ShortLinkRun run = ResolveShortLinks(
      text, [&](const ShortLinkResult&) { cancel = true; }, settings);

  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.stopReason, LookupStatus::kCancelled);
  EXPECT_EQ(run.done, 1);
  EXPECT_EQ(run.list, kTodayPermanent + "\r\n");
  EXPECT_EQ(run.remainingInput, rest);
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST(FindAddresses, SchemeOfLettersUpToWhiteSpace) {
  struct Case {
    const char* name;
    std::string text;  // UTF-8
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"two on one line", "a http://x/1 b https://y/2", {"http://x/1", "https://y/2"}},
      {"the same twice", "http://x/1\nhttp://x/1", {"http://x/1", "http://x/1"}},
      {"a Chinese full stop after it ends it", "见https://x/1。下", {"https://x/1"}},
      {"any letter case; a scheme is letters only", "HTTPS://A/b h_t[p://c",
       {"HTTPS://A/b", "p://c"}},
      {"a scheme runs back to the letters before it", "xxhttp://a", {"xxhttp://a"}},
      {"no address", "no link here: //x", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (const Text& a : FindAddresses(Utf8ToText(c.text))) got.push_back(TextToUtf8(a));
    EXPECT_EQ(got, c.want);
  }
}

TEST(FindAddresses, EveryPastedTextGivesTheAddressesAPersonSees) {
  for (const testing::PastedText& row : testing::PastedTexts()) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> got;
    for (const Text& a : FindAddresses(Utf8ToText(row.text))) got.push_back(TextToUtf8(a));
    EXPECT_EQ(got, row.addresses);
  }
}

// The short-link tool asks for exactly the addresses a person sees in the
// pasted text, in order, and resumes a stopped run where the address that
// met the stop begins (a scheme-less one at its host).
TEST(ShortLinkRuns, EveryPastedTextAsksForTheAddressesAPersonSees) {
  LoopbackServer tls{LoopbackServer::Options{.tls = true}};
  LoopbackServer plain;
  EngineRoutes routes{{{"mp.weixin.qq.com:443", tls}, {"mp.weixin.qq.com:80", plain}}};
  const auto today = [](const testing::Request&) {
    return Response::Html(PageFixtureUtf8("today_article.html"));
  };
  tls.SetFallback(today);
  plain.SetFallback(today);
  for (const testing::PastedText& row : testing::PastedTexts()) {
    SCOPED_TRACE(row.name);
    tls.ClearRequests();
    plain.ClearRequests();
    std::vector<std::string> lines;
    const ShortLinkRun run = ResolveShortLinks(
        Utf8ToText(row.text), [&](const ShortLinkResult& r) { lines.push_back(r.address); },
        routes.With(FetchSettings{}));
    EXPECT_EQ(lines, row.addresses);
    std::vector<std::string> asked;
    for (const auto* server : {&tls, &plain}) {
      for (const auto& r : server->Requests()) {
        asked.push_back((server == &tls ? "https://mp.weixin.qq.com" : "http://mp.weixin.qq.com") +
                        r.target);
      }
    }
    std::vector<std::string> want;
    for (const std::string& a : row.addresses) {
      // The server sees the path and query (no "#…"); the scheme tells
      // which server.
      std::string wire = a.substr(0, a.find('#'));
      if (wire.starts_with("HTTPS://")) wire = "https://" + wire.substr(8);
      want.push_back(wire);
    }
    std::sort(asked.begin(), asked.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(asked, want);
    EXPECT_EQ(run.done, static_cast<int>(row.addresses.size()));
    EXPECT_EQ(run.failed, 0);
  }
}

TEST(ShortLinkRuns, AStoppedRunResumesWhereTheAddressBegins) {
  LoopbackServer tls{LoopbackServer::Options{.tls = true}};
  EngineRoutes routes{{{"mp.weixin.qq.com:443", tls}}};
  tls.SetFallback([](const testing::Request&) {
    return Response::Html(PageFixtureUtf8("today_article.html"));
  });
  std::atomic<bool> cancel{false};
  const FetchSettings settings = routes.With(FetchSettings{.cancel = &cancel});
  const std::string rest = "mp.weixin.qq.com/s/second）和更多";
  const ShortLinkRun run = ResolveShortLinks(
      Utf8ToText("（一：https://mp.weixin.qq.com/s/first，二：" + rest),
      [&](const ShortLinkResult&) { cancel = true; }, settings);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.done, 1);
  EXPECT_EQ(TextToUtf8(run.remainingInput), rest);
}

}  // namespace
}  // namespace gavrel
