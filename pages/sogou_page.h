// pages/sogou_page.h
//
// What Sogou's WeChat account search answers mean, from the page text alone
// (no network): the result page (its first account, that account's own
// latest-article link and the click constant of its link script), the jump
// address a click on a relative link leads to, the article address a jump
// page's script assembles, and the anti-spider page that can stand in for
// either.
// Example:
//   SogouResultPage r = ReadSogouResultPage(page, finalAddress);
//   r.kind == SogouPageKind::kResults; r.nickname == "手机音乐相册";
//   r.latestArticleHref == "/link?url=dn9a_-gY29...&type=1&query=..."
//   SogouJumpAddress(r.latestArticleHref, r.clickConstant, 37)
//     == "https://weixin.sogou.com/link?url=dn9a_-gY29...&k=37&h=x"
//
// Pure functions over Text (GB18030, as the engine hands pages over); safe
// to call from any thread.
#pragma once

#include <string_view>

#include "text/types.h"

namespace gavrel {

enum class SogouPageKind {
  kResults,     // at least one account is listed
  kNoAccount,   // a page without any account ("暂无与...相关的公众号", a 404, "")
  kAntiSpider,  // Sogou asks for a captcha
};

// The click constant the result page's link script uses when the page does
// not name one.
inline constexpr int kDefaultClickConstant = 21;

struct SogouResultPage {
  SogouPageKind kind = SogouPageKind::kNoAccount;
  // The first account listed, every value decoded as the page shows it;
  // "" where that account shows none.
  Text nickname;  // highlight tags (<em>, <!--red_beg-->) removed
  Text wechatNumber;
  // The first account's own latest-article link (its 最近文章 entry), with
  // "&amp;" turned into "&": an absolute temporary article address (2017) or
  // a relative jump link "/link?url=..." (since 2019). "" when the first
  // account shows no latest article, even if a later account does, and
  // when its href is nothing a click would follow ("javascript:...").
  Text latestArticleHref;
  // NN of parseInt("NN") in the page's click script; kDefaultClickConstant
  // when the page has no such call.
  int clickConstant = kDefaultClickConstant;
};

// Reads a search answer. finalAddress, when known, is where the answer came
// from after redirects: an address holding "antispider" makes the page
// kAntiSpider whatever it holds. Any bytes in; never fails.
[[nodiscard]] SogouResultPage ReadSogouResultPage(std::string_view page,
                                                  std::string_view finalAddress = {});

// True when the answer is Sogou's anti-spider page: served from an address
// holding "antispider", or carrying its script (antispider.min.js), its
// captcha box (seccodeInput) or its words (请输入验证码, 您的访问过于频繁).
[[nodiscard]] bool IsSogouAntiSpider(std::string_view page, std::string_view finalAddress);

// True when href (absolute or relative) is one of Sogou's jump links, the
// path "/link?" on weixin.sogou.com.
[[nodiscard]] bool IsSogouJumpLink(std::string_view href);

// The jump link as a click on it asks for it: made absolute
// ("https://weixin.sogou.com" before a relative href, "https:" before one
// starting with "//"), then given the two click parameters the result page's
// script adds: k = b, and h = the one character of the absolute link at
// index indexOf("url=") + 4 + clickConstant + b (empty when that index lies
// beyond the end); "&k=<b>&h=<h>" is appended. A link without "url=" or one
// that already holds "&k=" only gets made absolute. b is the script's random
// whole number 1..100 (the caller draws it; values outside are clamped).
// "" for an empty href.
[[nodiscard]] Text SogouJumpAddress(std::string_view href, int clickConstant, int b);

// The article address a jump page's script builds: the string pieces of
// "var url = '...';" and each "url += '...';" joined in order, with every
// "@" and every blank, tab and line break removed, and a leading "http://mp."
// made "https://mp.". "" when the page builds no http or https address.
[[nodiscard]] Text SogouJumpTarget(std::string_view jumpPage);

}  // namespace gavrel
