// tests/pages/sogou_page_test.cpp
//
// Sogou's search pages read from text: small invented result pages of 2017
// and of today, with the traps they set (a first account without a latest
// article, highlight tags in capitals, an account without a WeChat number),
// the click parameters of a jump link, the pieces of a jump page, and the
// anti-spider page told apart from a page without accounts.
#include "pages/sogou_page.h"

#include <gtest/gtest.h>

#include <string>

#include "text/codepage.h"

namespace gavrel {
namespace {

// One account's list item as a result page writes it (UTF-8). article is
// the whole 最近文章 block or "".
std::string Account(int n, const std::string& nameHtml, const std::string& number,
                    const std::string& article) {
  const std::string i = std::to_string(n);
  std::string item = "<li id=\"sogou_vr_11002301_box_" + i + "\" d=\"oIWsFt" + i + "\">\n";
  item += "<div class=\"txt-box\"><p class=\"tit\"><a target=\"_blank\" uigs=\"account_name_" + i +
          "\" href=\"http://mp.weixin.qq.com/profile?src=3&amp;timestamp=1\">" + nameHtml +
          "</a></p>\n";
  if (!number.empty()) {
    item += "<p class=\"info\">微信号：<label name=\"em_weixinhao\">" + number + "</label></p>\n";
  }
  item += "</div>\n<dl><dt>功能介绍：</dt><dd>一家小店。</dd></dl>\n";
  item += article;
  item += "</li>\n";
  return item;
}

std::string LatestBlock(int n, const std::string& href) {
  return "<dl><dt>最近文章：</dt>\n<dd><a target=\"_blank\" uigs=\"account_article_" +
         std::to_string(n) + "\" href=\"" + href +
         "\">白发多别瞎染!</a><span><script>document.write(timeConvert('1574124559'))"
         "</script></span></dd></dl>\n";
}

std::string ResultPage(const std::string& items, const std::string& script = {}) {
  return "<html><head><meta charset=\"utf-8\"><title>手机的相关微信公众号</title></head><body>\n"
         "<ul class=\"news-list2\">\n" +
         items + "</ul>\n" + script + "</body></html>\n";
}

const std::string kHighlighted = "<em><!--red_beg-->手机<!--red_end--></em>音乐相册";
const std::string k2017Href =
    "http://mp.weixin.qq.com/s?src=3&amp;timestamp=1500827209&amp;ver=1&amp;signature=c2lnbg==";
const std::string k2017Link =
    "http://mp.weixin.qq.com/s?src=3&timestamp=1500827209&ver=1&signature=c2lnbg==";
const std::string kJumpHref =
    "/link?url=dn9a_-gY295K0Rci_xozVXfdMkSQTLW6cwJThYabcdefghijklmn&amp;type=1&amp;query=%E6%89%8B";
const std::string kJumpLink =
    "/link?url=dn9a_-gY295K0Rci_xozVXfdMkSQTLW6cwJThYabcdefghijklmn&type=1&query=%E6%89%8B";
const std::string kClickScript =
    "<script>$(\"a\").on(\"mousedown click contextmenu\",function(){var b=Math.floor(100*"
    "Math.random())+1,a=this.href.indexOf(\"url=\"),c=this.href.indexOf(\"&k=\");-1!==a&&-1==="
    "c&&(a=this.href.substr(a+4+parseInt(\"23\")+b,1),this.href+=\"&k=\"+b+\"&h=\"+a)});"
    "</script>\n";

TEST(ReadSogouResultPage, FirstAccountAndItsOwnLatestArticle) {
  struct Case {
    const char* name;
    std::string page;  // UTF-8
    std::string finalAddress;
    SogouPageKind kind;
    std::string nickname, wechatNumber, href;  // UTF-8
    int clickConstant;
  };
  const Case cases[] = {
      {"2017: absolute temporary links, &amp; decoded, no click script",
       ResultPage(Account(0, kHighlighted, "shouji27", LatestBlock(0, k2017Href)) +
                  Account(1, "音乐<em><!--red_beg-->手机<!--red_end--></em>", "yinyue",
                          LatestBlock(1, k2017Href + "2"))),
       "https://weixin.sogou.com/weixin?type=1&query=x", SogouPageKind::kResults, "手机音乐相册",
       "shouji27", k2017Link, kDefaultClickConstant},
      {"today: a relative jump link and the page's own click constant",
       ResultPage(Account(0, kHighlighted, "shouji27", LatestBlock(0, kJumpHref)), kClickScript),
       "", SogouPageKind::kResults, "手机音乐相册", "shouji27", kJumpLink, 23},
      // Taking the first 最近文章 of the page would give the second account's
      // article under the first account's name.
      {"first account without a latest article does not borrow a later one's",
       ResultPage(Account(0, kHighlighted, "shouji27", "") +
                  Account(1, "其他", "qita", LatestBlock(1, kJumpHref))),
       "", SogouPageKind::kResults, "手机音乐相册", "shouji27", "", kDefaultClickConstant},
      {"first account without a WeChat number does not borrow a later one's",
       ResultPage(Account(0, kHighlighted, "", LatestBlock(0, kJumpHref)) +
                  Account(1, "其他", "qita", "")),
       "", SogouPageKind::kResults, "手机音乐相册", "", kJumpLink, kDefaultClickConstant},
      {"highlight tags in capitals and entities in the name",
       ResultPage(Account(0, "<EM><!--RED_BEG-->A&amp;B<!--RED_END--></EM> 小&lt;店&gt;", "ab_1",
                          LatestBlock(0, kJumpHref))),
       "", SogouPageKind::kResults, "A&B 小<店>", "ab_1", kJumpLink, kDefaultClickConstant},
      {"a click constant that is no number is not taken",
       ResultPage(Account(0, kHighlighted, "shouji27", LatestBlock(0, kJumpHref)),
                  "<script>parseInt(\"x1\");parseInt(\"12345\");parseInt(\"7\")</script>"),
       "", SogouPageKind::kResults, "手机音乐相册", "shouji27", kJumpLink, 7},
      // A nickname may hold the anti-spider page's words; the accounts win.
      {"a result page quoting the anti-spider words is still a result page",
       ResultPage(Account(0, "请输入验证码", "yzm", LatestBlock(0, kJumpHref))), "",
       SogouPageKind::kResults, "请输入验证码", "yzm", kJumpLink, kDefaultClickConstant},
      // Found by fuzzing: a script href was handed on as the article link.
      {"a latest-article href that is no link gives none",
       ResultPage(Account(0, kHighlighted, "shouji27", LatestBlock(0, "javascript:void(0);"))), "",
       SogouPageKind::kResults, "手机音乐相册", "shouji27", "", kDefaultClickConstant},
      {"no account", "<div class=\"no-sosuo\"><p>暂无与“<em>zz</em>”相关的公众号</p></div>", "",
       SogouPageKind::kNoAccount, "", "", "", kDefaultClickConstant},
      {"empty answer", "", "", SogouPageKind::kNoAccount, "", "", "", kDefaultClickConstant},
      {"anti-spider by its script", "<script src=\"/static/js/antispider.min.js\"></script>", "",
       SogouPageKind::kAntiSpider, "", "", "", kDefaultClickConstant},
      {"anti-spider by its captcha box", "<input type=\"text\" id=\"seccodeInput\">", "",
       SogouPageKind::kAntiSpider, "", "", "", kDefaultClickConstant},
      {"anti-spider by its words",
       "<p>用户您好，您的访问过于频繁，为确认本次访问为正常用户行为，需要您协助验证。</p>", "",
       SogouPageKind::kAntiSpider, "", "", "", kDefaultClickConstant},
      {"anti-spider by the address it came from, whatever it holds",
       ResultPage(Account(0, kHighlighted, "shouji27", LatestBlock(0, kJumpHref))),
       "https://weixin.sogou.com/antispider/?from=%2fweixin%3Ftype%3d1", SogouPageKind::kAntiSpider,
       "", "", "", kDefaultClickConstant},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SogouResultPage got = ReadSogouResultPage(Utf8ToText(c.page), c.finalAddress);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(TextToUtf8(got.nickname), c.nickname);
    EXPECT_EQ(TextToUtf8(got.wechatNumber), c.wechatNumber);
    EXPECT_EQ(TextToUtf8(got.latestArticleHref), c.href);
    EXPECT_EQ(got.clickConstant, c.clickConstant);
  }
}

TEST(SogouJumpAddress, AbsoluteWithTheClickParameters) {
  // The character h is taken from the url value: 4 + constant + b places
  // after the start of "url=", that is value[constant + b].
  const std::string value = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string rel = "/link?url=" + value + "&type=1&query=q";
  const std::string abs = "https://weixin.sogou.com" + rel;
  struct Case {
    const char* name;
    std::string href;
    int constant, b;
    std::string want;
  };
  const Case cases[] = {
      {"relative, constant 21, b 1", rel, 21, 1, abs + "&k=1&h=w"},
      {"relative, constant 23, b 5", rel, 23, 5, abs + "&k=5&h=C"},
      {"absolute https link", abs, 21, 1, abs + "&k=1&h=w"},
      {"scheme-relative link", "//weixin.sogou.com" + rel, 21, 1, abs + "&k=1&h=w"},
      {"index past the end gives an empty h", "/link?url=abc", 21, 100,
       "https://weixin.sogou.com/link?url=abc&k=100&h="},
      {"b below 1 is taken as 1", rel, 21, 0, abs + "&k=1&h=w"},
      {"b above 100 is taken as 100", "/link?url=abc", 21, 500,
       "https://weixin.sogou.com/link?url=abc&k=100&h="},
      {"a link that already has k is only made absolute", rel + "&k=3&h=x", 21, 1,
       abs + "&k=3&h=x"},
      {"a link without url= is only made absolute", "/link?type=1", 21, 1,
       "https://weixin.sogou.com/link?type=1"},
      {"characters outside ASCII are sent as UTF-8, as a browser sends them",
       "/link?url=" + value + "&query=手机", 21, 1,
       abs.substr(0, abs.find("&type")) + "&query=%E6%89%8B%E6%9C%BA&k=1&h=w"},
      {"empty", "", 21, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToUtf8(SogouJumpAddress(Utf8ToText(c.href), c.constant, c.b)), c.want);
  }
}

TEST(IsSogouJumpLink, OnlySogousLinkPath) {
  struct Case {
    const char* href;
    bool want;
  };
  const Case cases[] = {
      {"/link?url=abc", true},
      {"https://weixin.sogou.com/link?url=abc", true},
      {"HTTP://WEIXIN.SOGOU.COM/link?url=abc", true},
      {"//weixin.sogou.com/link?url=abc", true},
      {"http://mp.weixin.qq.com/s?src=3&timestamp=1", false},
      {"https://example.com/link?url=abc", false},
      {"/weixin?type=1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    EXPECT_EQ(IsSogouJumpLink(c.href), c.want);
  }
}

TEST(SogouJumpTarget, PiecesJoinedWithoutAtSigns) {
  struct Case {
    const char* name;
    std::string page;  // UTF-8
    std::string want;
  };
  const Case cases[] = {
      {"several pieces with an @ inside",
       "<script>\n    var url = '';\n    url += 'https://mp.';\n"
       "    url += 'weixin.qq.com/s?src=11&timestamp=1587450600&ver=2290&signa';\n"
       "    url += 'ture=Zm9y@X3Rlc3R&new=1';\n    url.replace(\"@\", \"\");\n"
       "    window.location.replace(url)\n</script>",
       "https://mp.weixin.qq.com/"
       "s?src=11&timestamp=1587450600&ver=2290&signature=Zm9yX3Rlc3R&new=1"},
      {"http://mp. made https, double quotes, no blanks around +=",
       "var url = \"\";url+=\"http://mp.\";url+=\"weixin.qq.com/s?__biz=MzA=&mid=1\";",
       "https://mp.weixin.qq.com/s?__biz=MzA=&mid=1"},
      {"blanks inside pieces dropped, escapes resolved",
       "var url = 'https://mp.';\nurl += 'weixin.qq.com/s?src=11 \\x26timestamp=1';\n",
       "https://mp.weixin.qq.com/s?src=11&timestamp=1"},
      {"a later var url starts over",
       "var url = 'x';\nurl += 'y';\nvar url = 'https://mp.';\n"
       "url += 'weixin.qq.com/s/abc';",
       "https://mp.weixin.qq.com/s/abc"},
      {"other names ending in url are not pieces",
       "var url = 'https://mp.weixin.qq.com/s/abc';\nthis.url += 'x';\ncurl += 'y';\n"
       "baseurl = 'z';\nif (url == 'q') {}\n",
       "https://mp.weixin.qq.com/s/abc"},
      {"a double-byte character whose second byte is the byte of @ stays whole",
       "var url = 'https://mp.weixin.qq.com/s?q=丂';", "https://mp.weixin.qq.com/s?q=丂"},
      {"pieces that make no web address",
       "var url = '';\nurl += 'javascript:';\n"
       "url += 'alert(1)';",
       ""},
      {"no pieces at all", "<html><body>302 Found</body></html>", ""},
      {"an empty address", "var url = '';\nurl += '@';\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToUtf8(SogouJumpTarget(Utf8ToText(c.page))), c.want);
  }
}

TEST(IsSogouAntiSpider, ByAddressOrByBody) {
  struct Case {
    const char* name;
    std::string page, finalAddress;
    bool want;
  };
  const Case cases[] = {
      {"antispider address", "<html></html>", "https://weixin.sogou.com/antispider/?antip=wx_sh2",
       true},
      {"address in capitals", "", "https://weixin.sogou.com/AntiSpider/?from=%2f", true},
      {"script", "<script src=\"/static/js/antispider.min.js\"></script>", "", true},
      {"captcha box", "<input id=\"seccodeInput\">", "", true},
      {"captcha words", "<p>请输入验证码</p>", "", true},
      {"a jump page", "var url = '';\nurl += 'https://mp.weixin.qq.com/s/abc';",
       "https://weixin.sogou.com/link?url=abc", false},
      {"an empty answer", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSogouAntiSpider(Utf8ToText(c.page), c.finalAddress), c.want);
  }
}

}  // namespace
}  // namespace gavrel
