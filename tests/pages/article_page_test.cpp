// tests/pages/article_page_test.cpp
//
// Every layout's fixture read into its fields, with the traps real pages
// set; the grown today's page; the checks that keep wrong values out.
#include <gtest/gtest.h>

#include <string>

#include "pages/article_page.h"
#include "tests/pages/page_fixtures.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using testing::GrowPage;
using testing::PageFixture;
using testing::PageFixtureUtf8;

// Expected values in UTF-8, as the test reads them.
struct Want {
  std::string originalId, wechatNumber, nickname, title, summary, stamp;
  std::string biz, mid, idx, sn, itemShowType, msgLink, permanentLink;
};

void ExpectPage(const ArticlePage& p, PageKind kind, const Want& w) {
  EXPECT_EQ(p.kind, kind) << PageKindName(p.kind);
  EXPECT_EQ(TextToUtf8(p.originalId), w.originalId);
  EXPECT_EQ(TextToUtf8(p.wechatNumber), w.wechatNumber);
  EXPECT_EQ(TextToUtf8(p.nickname), w.nickname);
  EXPECT_EQ(TextToUtf8(p.title), w.title);
  EXPECT_EQ(TextToUtf8(p.summary), w.summary);
  EXPECT_EQ(TextToUtf8(p.publishStamp), w.stamp);
  EXPECT_EQ(TextToUtf8(p.biz), w.biz);
  EXPECT_EQ(TextToUtf8(p.mid), w.mid);
  EXPECT_EQ(TextToUtf8(p.idx), w.idx);
  EXPECT_EQ(TextToUtf8(p.sn), w.sn);
  EXPECT_EQ(TextToUtf8(p.itemShowType), w.itemShowType);
  EXPECT_EQ(TextToUtf8(p.msgLink), w.msgLink);
  EXPECT_EQ(TextToUtf8(p.permanentLink), w.permanentLink);
}

const Want kToday = {
    "gh_fe02be2b2ff0", "xuanyuancoding", "轩辕的编程宇宙",
    "AI编程害死我了，给我的抓包软件埋了一个大雷！", "一次\"抓包\"事故的复盘", "1762747210",
    "MzIyNjMxOTY0NA==", "2247504179", "1", "52c2c5acc9ff4567b10d1408a333693c", "0",
    "https://mp.weixin.qq.com/s/KDWh_qGpFN5Vu1TR9t30Mw",
    "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
    "&sn=52c2c5acc9ff4567b10d1408a333693c"};

TEST(ReadArticlePage, EveryLayoutGivesEveryValueItCarries) {
  struct Case {
    const char* fixture;
    Want want;
  };
  const Case cases[] = {
      // Today's article, behind an earlier "userName: window.user_name,", another
      // account's "user_name: 'gh_1e80bb81a1d2'", a class named appmsg_title_tag
      // and a later "var biz = null;".
      {"today_article.html", kToday},
      // An article share: the values stand in other "||" slots, no alias.
      {"share_sn_slot.html",
       {"gh_0a1b2c3d4e5f", "", "小号&大号", "转发：今天的一篇好文", "", "1735689600",
        "MzA5NzAwMDAwMQ==", "2650000001", "2", "d196d09c958a5d6997e17e43629a1025", "",
        "https://mp.weixin.qq.com/s/Zr4kq2Pw0sBq9GJc1dYg3A",
        "https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=2650000001&idx=2"
        "&sn=d196d09c958a5d6997e17e43629a1025"}},
      // A picture share: window.cgiDataNew alone, bizuin for biz; nested
      // entries further down repeat title and link.
      {"picture_share.html",
       {"gh_240fbf8b33e4", "", "图片&生活", "周末去看海 <3", "", "1748741400",
        "MzI2NDk5NzA0Mw==", "2248889396", "1", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "8",
        "https://mp.weixin.qq.com/s/p1cTuReSh4rE00000000aa",
        "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
        "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f0"}},
      // A text share: the title is the text, with its line break.
      {"text_share.html",
       {"gh_5e6f7a8b9c0d", "duanjuji", "短句集", "第一行\n第二行 \"引号\" 与 '单引号'", "",
        "1767225600", "MzU2NTQzMjQ2NA==", "2247483700", "1",
        "aabbccddeeff00112233445566778899", "10",
        "https://mp.weixin.qq.com/s/t3xtSh4re0000000000bbb",
        "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483700&idx=1"
        "&sn=aabbccddeeff00112233445566778899"}},
      // window.cgiDataNew without JsDecode; the link in the long form with
      // "\x26amp;" gives the four parts.
      {"cgi_plain_2026.html",
       {"gh_240fbf8b33e4", "", "36氪", "一篇没有 JsDecode 的文章", "摘要", "1770000000",
        "MzI2NDk5NzA0Mw==", "2248889396", "1", "1234567890abcdef1234567890abcdef", "0",
        "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
        "&sn=1234567890abcdef1234567890abcdef&chksm=ea1b2c3d#rd",
        "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889396&idx=1"
        "&sn=1234567890abcdef1234567890abcdef"}},
      // The classic layout of late 2020: profile block, "&amp;" in msg_link,
      // "\x0a" in the summary, the stamp as n beside i="…".
      {"classic_2020.html",
       {"gh_0123456789ab", "gcdyweixin", "共产党员", "年终回顾", "第一行\n第二行", "1608818529",
        "MjM5NjM4MDAxMg==", "2655078412", "1", "0123456789abcdef0123456789abcdef", "",
        "http://mp.weixin.qq.com/s?__biz=MjM5NjM4MDAxMg==&mid=2655078412&idx=1"
        "&sn=0123456789abcdef0123456789abcdef&chksm=00#rd",
        "https://mp.weixin.qq.com/s?__biz=MjM5NjM4MDAxMg==&mid=2655078412&idx=1"
        "&sn=0123456789abcdef0123456789abcdef"}},
      // Reached through a temporary link: no permanent link can be made.
      {"classic_temporary.html",
       {"gh_77aa88bb99cc", "", "", "临时链接打开的文章", "摘要", "1563438309", "", "", "", "", "",
        "", ""}},
      // 2019 video page: window.ct and window.msg_title, the "d." object.
      {"video_2019.html",
       {"gh_8210a5250940", "", "视频&生活", "threadlocal", "", "1574952848", "MzU2NTQzMjQ2NA==",
        "2247483650", "1", "abcdefabcdefabcdefabcdefabcdef12", "",
        "http://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
        "&sn=abcdefabcdefabcdefabcdefabcdef12&chksm=1#rd",
        "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
        "&sn=abcdefabcdefabcdefabcdefabcdef12"}},
      {"video_2018.html",
       {"gh_8210a5250940", "", "视频&生活", "一段视频", "", "1524926195", "MzU2NTQzMjQ2NA==",
        "2247483650", "1", "abcdefabcdefabcdefabcdefabcdef12", "",
        "http://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
        "&sn=abcdefabcdefabcdefabcdefabcdef12&chksm=1#rd",
        "https://mp.weixin.qq.com/s?__biz=MzU2NTQzMjQ2NA==&mid=2247483650&idx=1"
        "&sn=abcdefabcdefabcdefabcdefabcdef12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Text page = PageFixture(c.fixture);
    ASSERT_FALSE(page.empty());
    ExpectPage(ReadArticlePage(page), PageKind::kArticle, c.want);
  }
}

TEST(ReadArticlePage, ATodaysPageOfThreeMegabytesReadsTheSame) {
  const std::string grown = GrowPage(PageFixtureUtf8("today_article.html"), 3 * 1024 * 1024);
  ASSERT_GE(grown.size(), 3u * 1024 * 1024);
  ExpectPage(ReadArticlePage(Utf8ToText(grown)), PageKind::kArticle, kToday);
}

// Each row changes the today's page so that one source is gone or wrong;
// the value comes from the next source, or stays empty, never wrong.
TEST(ReadArticlePage, AValueThatCannotBeTheFieldIsNoValue) {
  struct Case {
    const char* name;
    std::string from, to;
    std::string originalId, title, biz, permanentLink;
  };
  const std::string perm = kToday.permanentLink;
  const Case cases[] = {
      {"original ID not a user name: cgiDataNew's stands in",
       "var user_name = \"gh_fe02be2b2ff0\";", "var user_name = \"window.x\";", "gh_fe02be2b2ff0",
       kToday.title, kToday.biz, perm},
      {"a title holding tags keeps its text",
       "var msg_title = 'AI编程害死我了，给我的抓包软件埋了一个大雷！'.html(false);",
       "var msg_title = '<span class=\"x\">t</span>'.html(false);", "gh_fe02be2b2ff0", "t",
       kToday.biz, perm},
      {"a title of nothing but a tag falls back to og:title",
       "var msg_title = 'AI编程害死我了，给我的抓包软件埋了一个大雷！'.html(false);",
       "var msg_title = '<br/>'.html(false);", "gh_fe02be2b2ff0", kToday.title, kToday.biz,
       perm},
      {"biz that is not base64 of a number gives no biz from var; bizuin stands in",
       "var biz = \"MzIyNjMxOTY0NA==\" || \"\";", "var biz = \"bm90IGEgbnVtYmVy\" || \"\";",
       "gh_fe02be2b2ff0", kToday.title, kToday.biz, perm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = PageFixtureUtf8("today_article.html");
    const std::size_t at = page.find(c.from);
    ASSERT_NE(at, std::string::npos);
    page.replace(at, c.from.size(), c.to);
    const ArticlePage p = ReadArticlePage(Utf8ToText(page));
    EXPECT_EQ(TextToUtf8(p.originalId), c.originalId);
    EXPECT_EQ(TextToUtf8(p.title), c.title);
    EXPECT_EQ(TextToUtf8(p.biz), c.biz);
    EXPECT_EQ(TextToUtf8(p.permanentLink), c.permanentLink);
  }
}

TEST(ReadArticlePage, NoSourceLeftGivesEmptyFieldsNotWrongOnes) {
  // Only the traps: an earlier inlined user_name and another account's.
  const std::string page =
      "<script>var __moon = {userName: window.user_name, x: 1};"
      "var e={user_name: 'gh_1e80bb81a1d2', nickname: \"别人的号\"};"
      "var biz = null;</script><span class=\"appmsg_title_tag\">原创</span>";
  const ArticlePage p = ReadArticlePage(Utf8ToText(page));
  EXPECT_EQ(p.kind, PageKind::kNotArticle);
  EXPECT_EQ(p.originalId, "");
  EXPECT_EQ(p.nickname, "");
  EXPECT_EQ(p.title, "");
  EXPECT_EQ(p.biz, "");
}

// window.cgiDataNew gives the publish time as Beijing time text as well as
// the stamp; without the stamp the text stands in, to the minute.
TEST(ReadArticlePage, TheBeijingTimeTextStandsInForAMissingStamp) {
  struct Case {
    const char* createTime;
    std::string stamp;
  };
  const Case cases[] = {
      {"2025-11-10 12:00", "1762747200"},
      {"2025-11-10 12:00:59", ""},
      {"2025-02-30 12:00", ""},
      {"yesterday", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.createTime);
    const std::string page = std::string("<script>window.cgiDataNew = { user_name: "
                                         "JsDecode('gh_fe02be2b2ff0'), create_time: JsDecode('") +
                             c.createTime + "'), title: 't' };</script>";
    EXPECT_EQ(ReadArticlePage(Utf8ToText(page)).publishStamp, c.stamp);
  }
}

// Found by fuzzing: an escaped zero character in a value put a zero byte
// into Text; an sn in capitals went out as it stood.
TEST(ReadArticlePage, ValuesHoldNoZeroByteAndSnIsLowerCase) {
  const std::string page =
      "<script>window.cgiDataNew = { user_name: 'gh_fe02be2b2ff0', desc: 'a\\x00b',"
      " nick_name: '\\u0000n', title: 't&#0;' };\n"
      "var biz = \"MzIyNjMxOTY0NA==\"; var mid = \"1\"; var idx = \"1\";"
      " var sn = \"02E78CDE\";</script>";
  const ArticlePage p = ReadArticlePage(Utf8ToText(page));
  EXPECT_EQ(p.summary, "ab");
  EXPECT_EQ(p.nickname, "n");
  EXPECT_EQ(p.title, "");
  EXPECT_EQ(p.sn, "02e78cde");
  EXPECT_EQ(p.permanentLink,
            "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=1&idx=1&sn=02e78cde");
}

TEST(CanonicalPermanentLink, EveryFormGivesTheSameAddress) {
  const std::string want =
      "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
      "&sn=52c2c5acc9ff4567b10d1408a333693c";
  struct Case {
    const char* address;
    std::string want;
  };
  const Case cases[] = {
      {"https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
       "&sn=52c2c5acc9ff4567b10d1408a333693c", want},
      {"http://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&amp;mid=2247504179&amp;idx=1"
       "&amp;sn=52c2c5acc9ff4567b10d1408a333693c&amp;chksm=abc#rd", want},
      {"http://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==\\x26amp;mid=2247504179\\x26amp;idx=1"
       "\\x26amp;sn=52c2c5acc9ff4567b10d1408a333693c", want},
      {"https://mp.weixin.qq.com/s?scene=1&__biz=MzIyNjMxOTY0NA%3D%3D&appmsgid=2247504179"
       "&itemidx=1&sign=52c2c5acc9ff4567b10d1408a333693c&mpshare=1", want},
      {"https://mp.weixin.qq.com/s/KDWh_qGpFN5Vu1TR9t30Mw", ""},
      {"http://mp.weixin.qq.com/s?src=3&timestamp=1500827209&ver=1&signature=abc", ""},
      {"https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=&idx=1&sn=52c2c5acc9ff4567", ""},
      {"https://evil.example/s?__biz=MzIyNjMxOTY0NA==&mid=1&idx=1&sn=52c2c5acc9ff4567", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(CanonicalPermanentLink(c.address), c.want);
  }
}

}  // namespace
}  // namespace gavrel

namespace gavrel {
namespace {

// The traps real pages set, one small page each, and what the reader makes
// of them: the right value, or no value, never a wrong one.
TEST(ReadArticlePage, TheTrapsOfRealPagesGiveTheRightValues) {
  struct Case {
    const char* fixture;
    PageKind kind;
    std::string originalId, nickname, title, summary, idx, permanentLink;
  };
  const Case cases[] = {
      // A loop's "var idx = 0" and a function's "var sn" come before the
      // data object; the data object's parts win.
      {"picture_share_swiper.html", PageKind::kArticle, "gh_240fbf8b33e4", "图片生活",
       "三张海边的照片", "看海图2和日落", "1",
       "https://mp.weixin.qq.com/s?__biz=MzI2NDk5NzA0Mw==&mid=2248889397&idx=1"
       "&sn=0f1e2d3c4b5a69788796a5b4c3d2e1f1"},
      // The head's og:title holds the text share's text with its escapes.
      {"text_share_escaped_head.html", PageKind::kArticle, "gh_5e6f7a8b9c0d", "短句集",
       "早安\n今天也要好好吃饭 \"加油\"", "", "", ""},
      // An account registered long ago: its user name is no gh_ name.
      {"classic_wxid_2018.html", PageKind::kArticle, "wxid_8k2m4n6p8q0r12", "晨报", "今日要闻",
       "本报讯", "", ""},
      // Angle brackets decoded from the page's text are text.
      {"generics_title.html", PageKind::kArticle, "gh_3c4d5e6f7a8b", "码农日常",
       "Java中List<String>的三种用法", "Map<K, V> 也一样 <3", "", ""},
      // Another account's user name, in double quotes, earlier in the page.
      {"other_account_first.html", PageKind::kArticle, "gh_fe02be2b2ff0", "轩辕的编程宇宙",
       "本号的文章", "", "", ""},
      // An account's own page: no article, the nickname of its profile block.
      {"profile_page.html", PageKind::kAccountPage, "", "共产党员", "", "", "", ""},
      // The wall names the article's elements in its script; its words say
      // what it is.
      {"verification_wall.html", PageKind::kVerificationWall, "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Text page = PageFixture(c.fixture);
    ASSERT_FALSE(page.empty());
    const ArticlePage p = ReadArticlePage(page);
    EXPECT_EQ(p.kind, c.kind) << PageKindName(p.kind);
    EXPECT_EQ(TextToUtf8(p.originalId), c.originalId);
    EXPECT_EQ(TextToUtf8(p.nickname), c.nickname);
    EXPECT_EQ(TextToUtf8(p.title), c.title);
    EXPECT_EQ(TextToUtf8(p.summary), c.summary);
    EXPECT_EQ(TextToUtf8(p.idx), c.idx);
    EXPECT_EQ(TextToUtf8(p.permanentLink), c.permanentLink);
  }
}

// Where the head is the only source, its escapes are undone there.
TEST(ReadArticlePage, AnEscapedHeadIsDecodedWhereItIsTheOnlySource) {
  std::string page = PageFixtureUtf8("text_share_escaped_head.html");
  const std::string title = "    title: JsDecode('早安\\x0a今天也要好好吃饭 \\x22加油\\x22'),\n";
  ASSERT_NE(page.find(title), std::string::npos);
  page.erase(page.find(title), title.size());
  EXPECT_EQ(TextToUtf8(ReadArticlePage(Utf8ToText(page)).title),
            "早安\n今天也要好好吃饭 \"加油\"");
}

TEST(ReadArticlePage, TheWallIsAWallHoweverLargeAndInEveryForm) {
  struct Case {
    const char* name;
    std::string page;
  };
  const Case cases[] = {
      {"1.9 MB of the wall's script and text",
       GrowPage(PageFixtureUtf8("verification_wall.html"), 1900 * 1024)},
      {"the captcha form",
       "<form><input name=\"verifycode\"><p>请输入图片中的字符</p></form>"
       "<div class=\"rich_media_content\" id=\"js_content\"></div>"},
      {"its button alone", "<a>去验证</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadArticlePage(Utf8ToText(c.page)).kind, PageKind::kVerificationWall);
  }
  // A bare 验证 in an article says nothing.
  std::string article = PageFixtureUtf8("today_article.html");
  article.replace(article.find("<p>正文第一段。</p>"), 0, "<p>验证码的原理</p>");
  EXPECT_EQ(ReadArticlePage(Utf8ToText(article)).kind, PageKind::kArticle);
}

TEST(ReadArticlePage, AnAccountsOwnPagesAreNoArticle) {
  struct Case {
    const char* name;
    std::string page, address;
    PageKind kind;
  };
  const Case cases[] = {
      {"profile, by its block", PageFixtureUtf8("profile_page.html"), "", PageKind::kAccountPage},
      {"profile, by its address", "<html><body>请在微信客户端打开</body></html>",
       "https://mp.weixin.qq.com/mp/profile_ext?action=home&__biz=MjM5NjM4MDAxMg==",
       PageKind::kAccountPage},
      {"about the account", "<p>账号主体</p>", "https://mp.weixin.qq.com/mp/aboutbiz?x=1",
       PageKind::kAccountPage},
      {"the article's body elements without its data",
       "<div class=\"rich_media_content\" id=\"js_content\"></div>", "", PageKind::kArticle},
      {"a page of nothing known", "<p>hello</p>", "https://mp.weixin.qq.com/", PageKind::kNotArticle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadArticlePage(Utf8ToText(c.page), c.address).kind, c.kind);
  }
}

}  // namespace
}  // namespace gavrel
