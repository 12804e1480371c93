// End-to-end tests of the short-link tool for one address: the real request
// engine fetches invented article pages of every layout from a TLS server on
// 127.0.0.1 standing in for mp.weixin.qq.com. Runs over many addresses are
// the batch engine's (batch_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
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

class ShortLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.RoutePath("/s/today", Response::Html(PageFixtureUtf8("today_article.html")));
    server_.RoutePath("/s/classic", Response::Html(PageFixtureUtf8("classic_2020.html")));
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

}  // namespace
}  // namespace gavrel
