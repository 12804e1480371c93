// pages/article_page.h
//
// What a fetched WeChat article page is and what it carries, read from the
// page text alone (no network). Every layout the service has used is read:
// the 2018-20 script variables and "d." objects, today's script variables,
// window.cgiDataNew (the only source on picture and text shares) and the
// window.cgiData of a page removed for a violation; and every page that is
// not an article (deleted, removed, expired, verification wall, ...) is told
// apart by its own words.
//
// Every value comes out decoded as the page itself would show it (JS string
// escapes, wherever the page left them, an attribute included; JsDecode,
// htmlDecode, .html(false), "&amp;" and "\x26amp;" in links), tags taken out
// of text values with their text kept, and checked for its field: a value
// that still holds an escape, an original ID that does not look like an
// account's user name, a stamp that is not digits, a biz that is not the
// base64 of a number, is no value ("").
//
// Example:
//   ArticlePage p = ReadArticlePage(page);
//   p.kind == PageKind::kArticle; p.originalId == "gh_fe02be2b2ff0";
//   p.permanentLink == "https://mp.weixin.qq.com/s?__biz=MzIy...==&mid=2247504179&idx=1&sn=52c2..."
//
// Pure functions over Text (the program's code page, GB18030); safe to call
// from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "text/types.h"

namespace gavrel {

enum class PageKind {
  kArticle,           // an article page of any item_show_type
  kDeleted,           // 该内容已被发布者删除
  kViolation,         // 此内容因违规无法查看 (may still name the account)
  kUnavailable,       // 该内容暂时无法查看
  kExpired,           // 链接已过期 (a temporary link from a search)
  kComplaint,         // 被投诉且经审核涉嫌侵权，无法查看
  kMigrated,          // 该公众号已迁移; migrationTarget holds the new page
  kAccountBlocked,    // 此帐号已被屏蔽 / 已自主注销 / 处于帐号迁移流程中
  kSendFailed,        // 此内容发送失败无法查看
  kSystemError,       // 系统出错 / 参数错误
  kTooFrequent,       // 你的访问过于频繁，需要从微信打开验证身份
  kVerificationWall,  // 环境异常 ... 去验证 (wappoc_appmsgcaptcha and the like)
  kAccountPage,       // an account's profile, about, history or home page: no
                      // article, but the account values it carries are read
  kNotArticle,        // none of the above: not an article page at all
};

// Short English name of a kind, stable for machine-readable output:
// "ok" for kArticle, then "deleted", "violation", "unavailable", "expired",
// "complaint", "migrated", "account_blocked", "send_failed", "system_error",
// "too_frequent", "verification_wall", "account_page", "not_article".
[[nodiscard]] std::string_view PageKindName(PageKind kind);

struct ArticlePage {
  PageKind kind = PageKind::kNotArticle;
  Text originalId;      // the account's user name, "gh_..." (older ones "wxid_..."), or ""
  Text wechatNumber;    // the account's alias; "" when it has none
  Text nickname;
  Text title;           // a text share's title is its text, LF inside
  Text summary;
  Text publishStamp;    // seconds since 1970 as decimal digits, or ""
  Text biz;             // base64 of the account's number ("MzIyNjMxOTY0NA==")
  Text mid;             // digits
  Text idx;             // digits
  Text sn;              // lower-case hex
  Text itemShowType;    // digits: 0 article, 5 video, 8 picture share, 10 text share, ...
  Text msgLink;         // the page's own link as it gives it, decoded (often the short link)
  // https://mp.weixin.qq.com/s?__biz=<biz>&mid=<mid>&idx=<idx>&sn=<sn>, made
  // from biz/mid/idx/sn when all four are known, else from a permanent-form
  // link the page carries; "" when the page gives no way to make one.
  Text permanentLink;
  Text migrationTarget;  // kMigrated: the address the account moved to
  Text reason;           // kViolation: the reason the page gives (del_reason)
  friend bool operator==(const ArticlePage&, const ArticlePage&) = default;
};

// Reads a fetched page. finalAddress, when known, is the address the page was
// finally served from (after redirects): a verification address
// (wappoc_appmsgcaptcha, secitptpage/verify, /mp/verify) makes the page
// kVerificationWall whatever it holds. Any bytes in; never fails.
// The kind, in this order:
//  - kArticle when the page's script carries article data (a title, a
//    summary, a publish stamp, item_show_type, a part of the permanent link, the
//    page's link), even if it also holds words of a non-article state (an
//    article may quote them);
//  - else the state its words name (page_states.h), the verification wall
//    first: "环境异常", "完成验证后即可继续访问", "去验证", "verifycode",
//    "请输入图片中的字符" (never a bare "验证"), however large the page;
//  - else kArticle when it has the article's body elements as attributes
//    (id="js_content", class="rich_media_content");
//  - else kAccountPage when its address is an account's own page or it
//    carries an account's values (user name, nickname, WeChat number);
//  - else kNotArticle.
// Values that a non-article page still carries (an account page's, the
// violation page's account) are returned with its kind.
[[nodiscard]] ArticlePage ReadArticlePage(std::string_view page,
                                          std::string_view finalAddress = {});

// True when value is fit to show as a field: no markup tag (pages/markup.h:
// "<span class=...>", "</a>", "<!--"; not "List<String>" or "<3") and no
// escape left ("&amp;", "&lt;", "&gt;", "&quot;", "&#", and a backslash
// before x, u, n, r, t, a quote or "/"). Every value ReadArticlePage
// returns passes.
[[nodiscard]] bool IsShowableValue(std::string_view value);

// A permanent article address in its canonical form
// "https://mp.weixin.qq.com/s?__biz=…&mid=…&idx=…&sn=…", from any address
// of that form (http or https, "&amp;" or "\x26amp;" for "&", the old names
// appmsgid/itemidx/sign, extra parameters and "#rd" dropped); "" when the
// address lacks one of the four or one is malformed.
[[nodiscard]] Text CanonicalPermanentLink(std::string_view address);

// The four parts of a permanent address (see CanonicalPermanentLink), each
// checked; nullopt when one is missing or malformed.
struct PermanentLinkParts {
  Text biz, mid, idx, sn;
};
[[nodiscard]] std::optional<PermanentLinkParts> SplitPermanentLink(std::string_view address);

// The canonical permanent address made of its four parts; "" when one of
// them fails its check (biz the base64 of a number, mid and idx digits, sn
// hex).
[[nodiscard]] Text MakePermanentLink(std::string_view biz, std::string_view mid,
                                     std::string_view idx, std::string_view sn);

}  // namespace gavrel
