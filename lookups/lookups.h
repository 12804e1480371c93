// lookups/lookups.h
//
// The three tools: the account behind an article link, the latest article of
// an account, and short links turned into permanent links. Each is a function
// that takes its input and returns its results; they fetch pages through
// lookups/fetch.h, read them with pages/, and never see a widget.
// Example: LookupArticleAccount(address).outcome.kind == OutcomeKind::ShowNotice
//
// Thread rule: a tool runs wholly on the calling thread; two runs on two
// threads are independent as long as they do not share a FetchSettings'
// session. Only the settings' cancel flag may be touched from elsewhere.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "lookups/fetch.h"
#include "lookups/status.h"
#include "text/types.h"

namespace gavrel {

// Result of the article-link lookup, in the order the fields are worked out
// and written into their boxes. Every field is empty when not found.
struct ArticleAccount {
  Text originalId;
  Text wechatNumber;
  Text nickname;
  Text title;
  Text summary;
  Text publishTime;
  Text link;
  friend bool operator==(const ArticleAccount&, const ArticleAccount&) = default;
};

enum class OutcomeKind { CopyToClipboard, ShowNotice };

// What the user gets at the end: a text on the clipboard, or a notice.
struct LookupOutcome {
  OutcomeKind kind = OutcomeKind::ShowNotice;
  Text text;
  // With CopyToClipboard: a notice to show as well ("" for none), as when a
  // removed article's page still names its account.
  Text notice{};
  friend bool operator==(const LookupOutcome&, const LookupOutcome&) = default;
};

// What the article lookup learnt beyond the seven fields it shows.
struct ArticleDetails {
  LookupStatus status = LookupStatus::kNotFound;
  Text biz, mid, idx, sn, itemShowType;
  Text permanentLink;   // canonical https://mp.weixin.qq.com/s?__biz=... or ""
  Text publishStamp;    // seconds since 1970, digits, or ""
  Text publishIso;      // the same instant as ISO 8601 in China time,
                        // "2020-04-21T14:30:00+08:00", or ""
  Text networkDetail;   // for kNetworkFailure: the engine's words, else ""
  NetFailure failure = NetFailure::kNone;  // for kNetworkFailure and kCancelled: its kind
};

struct ArticleLookup {
  ArticleAccount account;
  LookupOutcome outcome;
  ArticleDetails details;
};

// Fetches the article page (a GET of address exactly as given; the caller
// trims it; lookups/article_fetch.h: an account that moved is followed once)
// and reads it with the page reader (pages/article_page.h), which gives
// every field. The classic marker cuts (lookups/classic_cuts.h) stand in
// only on a page the reader knows nothing of (not an article, no state, no
// account page), each only with a value its field can hold. Never fails:
//  - an original ID found: the outcome copies the WeChat number, or the
//    original ID when there is none; a page that names its account without
//    being an article (a violation, the account's own page) also carries
//    its notice in outcome.notice;
//  - none: the notice names the cause: the page's state ("该文章已被发布者删除",
//    "链接已过期", "微信要求验证（环境异常）…", "该链接不是文章（…）…"), a network
//    failure ("网络连接失败：超时", ...), "已取消", or for any other page
//    "未获得原始ID，请确认微信链接是否正确".
// The account's own pages (profile, about, history: PageKind::kAccountPage)
// give the status kNotArticle with the account values they carry. A page
// without a publish stamp shows an empty publish time. details.status says
// the same in a machine's words. Touches no control.
[[nodiscard]] ArticleLookup LookupArticleAccount(std::string_view address,
                                                 const FetchSettings& settings = {});

// The publish-time stamp of a page as a date text; empty when no date can be
// made of it.
//  - exactly 10 bytes: a whole number of seconds (digits with an optional
//    sign; anything else gives the empty text) shown in China time, UTC+8,
//    whatever the machine's zone, as "yyyy-MM-dd  HH:mm:ss" with two blanks;
//    "hh" (01-12, no AM/PM) when the user's locale has a 12-hour clock:
//    "1587450600" -> "2020-04-21  14:30:00" or "2020-04-21  02:30:00".
//  - any other length: milliseconds read as a script engine reads a string
//    given to Date.setTime (see lookups/script_number.h: the empty text is 0,
//    hex and exponents are read, anything else is NaN), shown in the
//    machine's zone (TZ honoured) as "year-month-day HH:mm:ss" without
//    leading zeros in month and day: "1587450600000" -> "2020-4-21 14:30:00"
//    under UTC+8. NaN and times beyond 8.64e15 ms give the empty text.
// The stamp is only ever parsed as a number, never run as script.
[[nodiscard]] Text TimestampToText(std::string_view stamp);

// The instant of a stamp of seconds (decimal digits, as pages give it) as
// ISO 8601 in China time: "1587450600" -> "2020-04-21T14:30:00+08:00".
// "" for anything that is not 1 to 12 digits.
[[nodiscard]] Text StampToIso8601(std::string_view stamp);

// Result of the latest-article search. The six fields are the window's six
// boxes; link is the article's permanent link when its page gives one, else
// the address reached (never a relative link, never a text that is not an
// http or https address; "" when no article was reached).
struct LatestArticle {
  Text nickname, wechatNumber, link, originalId, title, summary;
  Text permanentLink;     // "" when the article page gave none
  LookupStatus status = LookupStatus::kNoAccount;
  Text networkDetail;     // for kNetworkFailure and kBadAddress: the engine's words
  NetFailure failure = NetFailure::kNone;  // for kNetworkFailure and kCancelled: its kind
  LookupOutcome outcome;  // the link to copy, or the notice
};

// Searches Sogou's WeChat account search for query (trimmed by the caller)
// at http://weixin.sogou.com/weixin?type=1&s_from=input&query=<ScriptEscape
// (query)>&ie=utf8&_sug_=y&_sug_type_= (the engine follows Sogou's redirect
// to https), and reads the first account listed (pages/sogou_page.h): its
// nickname, WeChat number and its own latest-article link; an account
// without a latest article gives no link, not a later account's. Then:
//  - an absolute link (the 2017 pages) is fetched as it stands;
//  - a jump link ("/link?url=...", since 2019) is made absolute and given the
//    click parameters k and h, and asked for with the search answer's
//    cookies and the search's address (after redirects) as Referer; the
//    address its page builds is fetched;
// and the article page is fetched as every tool fetches one
// (lookups/article_fetch.h: an account that moved is followed once) and read
// with ReadArticlePage: original ID, title and summary from the reader; the
// tool's classic cuts stand in only on a page the reader knows nothing of,
// and only with a value the field can hold.
// Never fails; status and outcome say how it ended:
//  - kOk: copy the link;
//  - an account found, but no article read (no latest article, anti-spider
//    or network failure at the jump, an article page that is not an
//    article, ...): the link (possibly "") is still copied, as it always
//    was, and outcome.notice says why the article fields are empty;
//  - no account: kNoAccount with "未找到公众号，请在微信手动查询",
//    kAntiSpider with "搜狗要求验证，请在浏览器中打开 weixin.sogou.com 完成验证后再试",
//    kNetworkFailure with the notice naming the network ("网络连接失败：超时");
//    nothing to copy;
//  - cancelled at any step (the settings' flag or beforeRequest hook):
//    kCancelled with the notice "已取消"; nothing to copy.
[[nodiscard]] LatestArticle FindLatestArticle(std::string_view query,
                                              const FetchSettings& settings = {});

// One address of the short-link tool and what became of it.
struct ShortLinkResult {
  int index = 0;          // 1-based position among the addresses found
  int total = 0;          // how many addresses the text holds
  Text address;           // as it stands in the text ("https://" first when it had no scheme)
  Text link;              // the permanent link, or "" (an empty line)
  LookupStatus status = LookupStatus::kNotFound;
  Text networkDetail;     // for kNetworkFailure and kBadAddress: the engine's words
  NetFailure failure = NetFailure::kNone;  // for kNetworkFailure and kCancelled: its kind
};

// Every address in text, in order, as a person reading the text sees it
// (text/web_addresses.h): a scheme of letters and "://", or
// "mp.weixin.qq.com/" without a scheme (given "https://" first), up to the
// first character that cannot be part of an address (white space, any
// character beyond ASCII such as "，" or "）", quotes, "<", ">"), less the
// sentence punctuation and unopened closing brackets at its end. The same
// address twice is listed twice.
[[nodiscard]] std::vector<Text> FindAddresses(std::string_view text);

// The permanent link of the page one address leads to (a GET of the address
// as given, lookups/article_fetch.h: an account that moved followed once),
// always in the canonical form https://mp.weixin.qq.com/s?__biz=…&mid=…
// &idx=…&sn=… (sn in lower case, no chksm, no "#rd"):
//  - the reader's permanent link (ArticlePage::permanentLink) when it makes
//    one: status kOk;
//  - on a page that carries none of biz, mid, idx and sn: the classic cut,
//    the quoted value after "msg_link" before "user_uin", with "\x26amp;",
//    "&amp;" and "\x26" (any letter case) turned into "&", made canonical:
//    kOk; a cut that gives no permanent link (a short or temporary link,
//    a part missing or malformed) gives "" with kNotFound;
//  - a page that is not an article: "" with its status (kDeleted, kExpired,
//    kVerificationWall, kTooFrequent, kNotArticle for an account's own
//    page, ...);
//  - no answer: "" with kNetworkFailure, kBadAddress or kCancelled.
// index and total are 1.
[[nodiscard]] ShortLinkResult ResolveShortLink(std::string_view address,
                                               const FetchSettings& settings = {});

}  // namespace gavrel
