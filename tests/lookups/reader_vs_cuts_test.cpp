// The page reader against the first tool's classic marker cuts, over every
// fixture page of every layout, old and new: where the two differ, and that
// each difference is the reader being right. The reader is the first tool's
// authority for every field; this table is why.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lookups/classic_cuts.h"
#include "pages/article_page.h"
#include "tests/lookups/article_fixture.h"
#include "tests/pages/page_fixtures.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

enum Field { kId, kNumber, kNickname, kTitle, kSummary, kStamp };
constexpr const char* kFieldNames[] = {"originalId", "wechatNumber", "nickname",
                                       "title",      "summary",      "stamp"};

TEST(ReaderVsClassicCuts, EveryDifferenceIsTheReaderBeingRight) {
  struct Case {
    const char* fixture;
    // What the page means, field by field (UTF-8): the reader gives it.
    std::string want[6];
    // The fields where the cut gives something else, and why.
    std::set<Field> cutDiffers;
  };
  const Case cases[] = {
      // Today's layout: the first "user_name" is "userName: window.user_name";
      // no profile block; the summary still escaped; no classic stamp.
      {"today_article.html",
       {"gh_fe02be2b2ff0", "xuanyuancoding", "轩辕的编程宇宙",
        "AI编程害死我了，给我的抓包软件埋了一个大雷！", "一次\"抓包\"事故的复盘", "1762747210"},
       {kId, kNumber, kNickname, kSummary, kStamp}},
      // Another account's ID, in double quotes, first in the page.
      {"other_account_first.html",
       {"gh_fe02be2b2ff0", "xuanyuancoding", "轩辕的编程宇宙", "本号的文章", "", "1762747210"},
       {kId, kNumber, kNickname, kStamp}},
      // Values in other "||" slots; no profile block.
      {"share_sn_slot.html",
       {"gh_0a1b2c3d4e5f", "", "小号&大号", "转发：今天的一篇好文", "", "1735689600"},
       {kNickname, kStamp}},
      // Shares: window.cgiDataNew is the only source; no cut finds anything.
      {"picture_share.html",
       {"gh_240fbf8b33e4", "", "图片&生活", "周末去看海 <3", "", "1748741400"},
       {kId, kNickname, kTitle, kStamp}},
      {"picture_share_swiper.html",
       {"gh_240fbf8b33e4", "", "图片生活", "三张海边的照片", "看海图2和日落", "1748741400"},
       {kId, kNickname, kTitle, kSummary, kStamp}},
      {"text_share.html",
       {"gh_5e6f7a8b9c0d", "duanjuji", "短句集", "第一行\n第二行 \"引号\" 与 '单引号'", "",
        "1767225600"},
       {kId, kNumber, kNickname, kTitle, kStamp}},
      // The cut takes og:title with its escapes as they stand.
      {"text_share_escaped_head.html",
       {"gh_5e6f7a8b9c0d", "", "短句集", "早安\n今天也要好好吃饭 \"加油\"", "", "1767225700"},
       {kId, kNickname, kTitle, kStamp}},
      {"cgi_plain_2026.html",
       {"gh_240fbf8b33e4", "", "36氪", "一篇没有 JsDecode 的文章", "摘要", "1770000000"},
       {kId, kNickname, kTitle, kSummary, kStamp}},
      // The cut leaves character references in the title.
      {"generics_title.html",
       {"gh_3c4d5e6f7a8b", "", "码农日常", "Java中List<String>的三种用法", "Map<K, V> 也一样 <3",
        "1700000000"},
       {kNickname, kTitle, kSummary, kStamp}},
      // The classic layout the cuts were written for: they agree, but for an
      // escape left in the summary and the stamp of late 2020 (i= for s=).
      {"classic_2020.html",
       {"gh_0123456789ab", "gcdyweixin", "共产党员", "年终回顾", "第一行\n第二行", "1608818529"},
       {kSummary, kStamp}},
      {"classic_temporary.html",
       {"gh_77aa88bb99cc", "", "", "临时链接打开的文章", "摘要", "1563438309"},
       {kTitle}},
      {"classic_wxid_2018.html",
       {"wxid_8k2m4n6p8q0r12", "chenbao1978", "晨报", "今日要闻", "本报讯", "1529990000"},
       {kTitle}},
      {"video_2018.html", {"gh_8210a5250940", "", "视频&生活", "一段视频", "", "1524926195"},
       {kNickname, kTitle, kStamp}},
      {"video_2019.html", {"gh_8210a5250940", "", "视频&生活", "threadlocal", "", "1574952848"},
       {kNickname, kTitle, kStamp}},
      // Pages that are no article: the reader names the account page's
      // nickname, which its block writes with an id the cut does not expect.
      {"profile_page.html", {"", "", "共产党员", "", "", ""}, {kNickname}},
      {"verification_wall.html", {"", "", "", "", "", ""}, {}},
      // The first tool's own fixture of 2020, served by its tests.
      {"lookups:article_page.html",
       {"gh_7e3a91c0d5b2", "qingliu_zahuo", "青柳杂货铺", "春日里的一碗阳春面",
        "老街口那家面馆，开了三十年，汤还是那锅汤。", "1587450600"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string name = c.fixture;
    const Text page = name.starts_with("lookups:")
                          ? Utf8ToText(testing::ReadLookupFixture(name.substr(8)))
                          : testing::PageFixture(name);
    ASSERT_FALSE(page.empty());
    const ArticlePage read = ReadArticlePage(page);
    const ClassicCuts cut = CutClassicFields(page);
    const Text readValues[] = {read.originalId, read.wechatNumber, read.nickname,
                               read.title,      read.summary,      read.publishStamp};
    const Text cutValues[] = {cut.originalId, cut.wechatNumber, cut.nickname,
                              cut.title,      cut.summary,      cut.stamp};
    for (int f = kId; f <= kStamp; ++f) {
      SCOPED_TRACE(kFieldNames[f]);
      EXPECT_EQ(TextToUtf8(readValues[f]), c.want[f]);
      const bool differs = cutValues[f] != readValues[f];
      EXPECT_EQ(differs, c.cutDiffers.contains(static_cast<Field>(f)))
          << "the cut gives \"" << TextToUtf8(cutValues[f]) << "\"";
    }
  }
}

}  // namespace
}  // namespace gavrel
