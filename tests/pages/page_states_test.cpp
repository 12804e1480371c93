// tests/pages/page_states_test.cpp
//
// Every page the service shows instead of an article, as the small page it
// is (lines as real pages write them), and what the reader makes of it.
#include <gtest/gtest.h>

#include <string>

#include "pages/article_page.h"
#include "tests/pages/page_fixtures.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// Each case is a small page the service shows instead of an article. The reader must name its
// state and give no original ID, since none of these pages carries an article's data. The empty
// page reads as kNotArticle rather than as any error state.
TEST(ReadArticlePage, EveryNonArticleStateIsToldApart) {
  struct Case {
    const char* name;
    std::string page;
    PageKind want;
  };
  // Several wordings share one kind: blocked, deregistered and migrating accounts all give
  // kAccountBlocked, and "参数错误" gives kSystemError. The deleted page also holds "var biz = '' ||
  // '';", an article-style declaration with empty slots; the state's words still decide the kind.
  const Case cases[] = {
      {"deleted",
       "<div class=\"weui-msg\"><h2 class=\"weui-msg__title warn\">该内容已被发布者删除</h2></div>"
       "<script>var biz = '' || '';</script>",
       PageKind::kDeleted},
      {"deleted, English",
       "<h2 class=\"weui-msg__title warn\">The content has been deleted by the author.</h2>",
       PageKind::kDeleted},
      {"temporarily unavailable",
       "<html><head><title>该内容暂时无法查看</title></head><body><p>该内容暂时无法查看</p></body>"
       "</html>",
       PageKind::kUnavailable},
      {"expired temporary link", "<div class=\"weui-msg\"><p>链接已过期</p></div>",
       PageKind::kExpired},
      {"complaint",
       "<p>此内容被投诉且经审核涉嫌侵权，无法查看。</p><p>投诉类型：冒名侵权</p>",
       PageKind::kComplaint},
      {"account blocked", "<p class=\"weui-msg__desc\">此帐号已被屏蔽, 内容无法查看</p>",
       PageKind::kAccountBlocked},
      {"account deregistered", "<p>此帐号已自主注销，内容无法查看</p>",
       PageKind::kAccountBlocked},
      {"account being migrated", "<p>此帐号处于帐号迁移流程中</p>", PageKind::kAccountBlocked},
      {"send failed", "<h2 class=\"weui-msg__title\">此内容发送失败无法查看</h2>",
       PageKind::kSendFailed},
      {"system error", "<div class=\"global_error_msg\">系统出错</div>", PageKind::kSystemError},
      {"parameter error", "<div class=\"weui-msg\"><p>参数错误</p></div>",
       PageKind::kSystemError},
      {"too frequent (2019)",
       "<p>你的访问过于频繁，需要从微信打开验证身份，是否需要继续访问当前页面？</p>"
       "<a>验证身份</a>",
       PageKind::kTooFrequent},
      {"verification wall",
       "<div class=\"weui-msg\"><h2>环境异常</h2><p>当前环境异常，完成验证后即可继续访问。</p>"
       "<a id=\"js_verify\">去验证</a></div>",
       PageKind::kVerificationWall},
      {"not an article", "<html><body><p>Hello</p></body></html>", PageKind::kNotArticle},
      {"empty", "", PageKind::kNotArticle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArticlePage p = ReadArticlePage(Utf8ToText(c.page));
    // PageKindName puts the kind that was read into the failure message, so a mismatch shows the
    // wrong state by name.
    EXPECT_EQ(p.kind, c.want) << PageKindName(p.kind);
    EXPECT_EQ(p.originalId, "");
  }
}

// Each verification address turns the full today's-article fixture into a wall. The address passed
// as the second argument outranks everything the page itself holds.
TEST(ReadArticlePage, TheVerificationAddressIsAWallWhateverThePageHolds) {
  const std::string addresses[] = {
      "https://mp.weixin.qq.com/mp/wappoc_appmsgcaptcha?poc_token=abc&target_url=https%3A%2F%2Fmp"
      ".weixin.qq.com%2Fs%2Fx",
      "https://mp.weixin.qq.com/mp/secitptpage/verify?x=1",
      "https://mp.weixin.qq.com/mp/verify?x=1",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(ReadArticlePage(testing::PageFixture("today_article.html"), address).kind,
              PageKind::kVerificationWall);
  }
}

// A violation page is the one state here that still yields account fields.
TEST(ReadArticlePage, TheViolationPageStillNamesTheAccount) {
  // The data comes from window.cgiData, not cgiDataNew. originalId and nickname come from its
  // user_name and nick_name, and reason from del_reason.
  const std::string page =
      "<h2 class='weui-msg__title title'>此内容因违规无法查看</h2>"
      "<p class=\"weui-msg__desc\">涉嫌过度营销、骚扰用户</p>"
      "<script>window.cgiData = { del_reason_id: '10001', del_reason: '涉嫌过度营销、骚扰用户', "
      "user_name: 'gh_7aed10cde089', nick_name: '神光的编程秘籍' };</script>";
  const ArticlePage p = ReadArticlePage(Utf8ToText(page));
  EXPECT_EQ(p.kind, PageKind::kViolation);
  EXPECT_EQ(TextToUtf8(p.originalId), "gh_7aed10cde089");
  EXPECT_EQ(TextToUtf8(p.nickname), "神光的编程秘籍");
  EXPECT_EQ(TextToUtf8(p.reason), "涉嫌过度营销、骚扰用户");
}

// The new address stands in transferTargetLink with "&amp;" between its parts.
TEST(ReadArticlePage, AMigratedAccountGivesItsNewAddress) {
  const std::string page =
      "<p>该公众号已迁移</p><script>var transferTargetLink = "
      "'https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&amp;mid=1&amp;idx=1';</script>";
  const ArticlePage p = ReadArticlePage(Utf8ToText(page));
  EXPECT_EQ(p.kind, PageKind::kMigrated);
  // migrationTarget holds the address with each "&amp;" turned back into "&".
  EXPECT_EQ(p.migrationTarget, "https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=1&idx=1");
}

// The phrases of three states (deleted, expired, environment abnormal) are put into the article's
// body text. The article's own data must still make the page kArticle, so body words alone never
// decide a state.
TEST(ReadArticlePage, AnArticleQuotingTheWordsOfAStateIsStillAnArticle) {
  std::string page = testing::PageFixtureUtf8("today_article.html");
  // replace with a length of 0 inserts the new paragraph just before the first body paragraph,
  // keeping everything else.
  page.replace(page.find("<p>正文第一段。</p>"), 0, "<p>该内容已被发布者删除；链接已过期；环境异常</p>");
  EXPECT_EQ(ReadArticlePage(Utf8ToText(page)).kind, PageKind::kArticle);
}

}  // namespace
}  // namespace gavrel
