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

#include "lookups/controls.h"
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
};

struct ArticleLookup {
  ArticleAccount account;
  LookupOutcome outcome;
  ArticleDetails details;
};

// Fetches the article page (a GET of address exactly as given; the caller
// trims it), cuts the fields with the classic markers (first occurrence,
// case-sensitive) and takes the page reader's value (pages/article_page.h)
// wherever a cut gives nothing or what the field cannot hold. A page of an
// account that moved is followed once to its new address. Never fails:
//  - an original ID found: the outcome copies the WeChat number, or the
//    original ID when there is none; a removed page that still names its
//    account (violation) also carries its notice in outcome.notice;
//  - none: the notice names the cause: the page's state ("该文章已被发布者删除",
//    "链接已过期", "微信要求验证（环境异常）…", ...), a network failure
//    ("网络连接失败：超时", ...), "已取消", or for any other page
//    "未获得原始ID，请确认微信链接是否正确".
// A page without a publish stamp shows an empty publish time. details.status
// says the same in a machine's words. Touches no control.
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
// the address reached (never a relative link).
struct LatestArticle {
  Text nickname, wechatNumber, link, originalId, title, summary;
  Text permanentLink;     // "" when the article page gave none
  LookupStatus status = LookupStatus::kNoAccount;
  Text networkDetail;     // for kNetworkFailure: the engine's words
  LookupOutcome outcome;  // the link to copy, or the notice
};

// Searches Sogou's WeChat account search for query (trimmed by the caller),
// follows the first account's latest-article link (jump page included) and
// reads the article. Never fails: see status and outcome.
[[nodiscard]] LatestArticle FindLatestArticle(std::string_view query,
                                              const FetchSettings& settings = {});

// One address of the short-link tool and what became of it.
struct ShortLinkResult {
  int index = 0;          // 1-based position among the addresses found
  int total = 0;          // how many addresses the text holds
  Text address;           // as it stands in the text
  Text link;              // the permanent link, or "" (an empty line)
  LookupStatus status = LookupStatus::kNotFound;
  Text networkDetail;
};

// A whole run of the short-link tool.
struct ShortLinkRun {
  Text list;              // every line done, each ended by CR LF
  int done = 0;           // addresses handled (lines in list)
  int failed = 0;         // of those, lines left empty
  bool stopped = false;   // a block or a cancel ended the run early
  LookupStatus stopReason = LookupStatus::kOk;
  Text remainingInput;    // the input from the first address not done; "" when all done
};

// Every address in text, in order: a scheme of letters, "://", then up to
// the next white space (the same address twice is listed twice).
[[nodiscard]] std::vector<Text> FindAddresses(std::string_view text);

// The permanent link of the page one address leads to.
[[nodiscard]] ShortLinkResult ResolveShortLink(std::string_view address,
                                               const FetchSettings& settings = {});

// Resolves every address of text in order, handing each result to onLine as
// soon as it is ready. Stops early on a block (verification wall, too
// frequent) or a cancel; the address that met the block is not counted done.
ShortLinkRun ResolveShortLinks(std::string_view text,
                               const std::function<void(const ShortLinkResult&)>& onLine,
                               const FetchSettings& settings = {});

// Click handler of 按钮_提取最新文章: the query of 编辑框2_查询最新文章
// trimmed and written back (a box still showing its hint searches for the
// hint), an account search on http://weixin.sogou.com, then a fetch of the
// latest-article link as 编辑框2_最新文章 holds it. Writes the six result
// boxes in the order nickname, WeChat number, link, original ID, title,
// summary; then copies the link (an empty one too) when a nickname was found,
// else shows "未找到公众号，请在微信手动查询" and leaves the clipboard alone.
void SearchLatestArticle(Controls& ui);
// Click handler of 按钮_短链接转长连接: empties 编辑框_长链接结果, fetches every
// address in 编辑框_短链接输入 in order (a scheme of letters, "://", then up to
// the next white space; the same address twice is fetched twice) and appends
// one line per address, ended by CR LF: the page's permanent link, or an
// empty line when the page gives none. Then copies the list (empty text when
// there was no address) and empties the input box. Shows no notice.
void ResolveShortLinks(Controls& ui);

}  // namespace gavrel
