// lookups/latest_article.cpp
//
// The latest-article search: an account search on Sogou's WeChat search, the
// first account's own latest-article link followed (through Sogou's jump
// page when the link is relative), and the article read.
#include <optional>
#include <random>
#include <string_view>

#include "http/http.h"
#include "lookups/lookups.h"
#include "lookups/marker_text.h"
#include "lookups/web_address.h"
#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "pages/sogou_page.h"
#include "text/codepage.h"
#include "text/escape.h"
#include "text/markers.h"

namespace gavrel {
namespace {

constexpr std::string_view kSearchPrefix =
    "http://weixin.sogou.com/weixin?type=1&s_from=input&query=";
constexpr std::string_view kSearchSuffix = "&ie=utf8&_sug_=y&_sug_type_=";

// Article pages are asked for as a browser coming from the service's own
// site would ask.
constexpr std::string_view kArticleReferer = "https://mp.weixin.qq.com/";

// The search address for a query, as the tool has always built it.
Text SearchAddress(std::string_view query) {
  Text address(kSearchPrefix);
  address += ScriptEscape(query);
  address += kSearchSuffix;
  return address;
}

// The random whole number 1..100 that the result page's click script draws.
int ClickNumber() {
  std::random_device seed;
  std::uniform_int_distribution<int> pick(1, 100);
  return pick(seed);
}

// The engine's words for a failed fetch.
Text NetworkDetail(const FetchResult& fetched) {
  return fetched.errorDetail.empty() ? fetched.statusText : fetched.errorDetail;
}

// The status and notice of a fetch that brought no answer; false when an
// answer came.
bool FetchFailed(const FetchResult& fetched, LatestArticle& out, Text& notice) {
  if (!fetched.ok) out.failure = fetched.failure;
  if (fetched.cancelled) {
    out.status = LookupStatus::kCancelled;
    notice = FetchFailureNotice(fetched);
    return true;
  }
  if (fetched.badAddress) {
    out.status = LookupStatus::kBadAddress;
    out.networkDetail = fetched.statusText;
    notice = Utf8ToText(u8"最新文章链接无法访问：") + fetched.statusText;
    return true;
  }
  if (!fetched.ok) {
    out.status = LookupStatus::kNetworkFailure;
    out.networkDetail = NetworkDetail(fetched);
    notice = FetchFailureNotice(fetched);
    return true;
  }
  return false;
}

// The article fields from the page reader. The tool's own classic cuts
// stand in only on a page the reader does not know as an article at all,
// and only with a value the field can hold: on a page it knows, an empty
// value is the page's own (summaries are often empty), and a cut there can
// land on a class name such as "appmsg_title_tag".
void FillArticleFields(const FetchResult& fetched, const ArticlePage& read, LatestArticle& out) {
  out.originalId = read.originalId;
  out.title = read.title;
  out.summary = read.summary;
  if (read.kind != PageKind::kNotArticle) return;
  const Text quote = Marker("\"");
  const std::string_view page = fetched.page;
  if (out.originalId.empty()) {
    const Text cut = CutTwice(page, "user_name", "user_name_new", quote, quote);
    if (IsOriginalId(cut)) out.originalId = cut;
  }
  if (out.title.empty()) {
    const Text cut = CutTwice(page, "msg_title", ";", quote, quote);
    if (IsShowableValue(cut)) out.title = cut;
  }
  if (out.summary.empty()) {
    const Text cut = CutTwice(page, "msg_desc", ";", quote, quote);
    if (IsShowableValue(cut)) out.summary = cut;
  }
}

// Fetches the article at address and fills the article fields, the link
// and the status.
void ReadArticle(std::string_view address, const FetchSettings& settings, LatestArticle& out,
                 Text& notice) {
  out.link = Text(address);
  const FetchResult fetched =
      FetchPage(address, settings, FetchExtras{.referer = Text(kArticleReferer)});
  if (FetchFailed(fetched, out, notice)) return;
  const ArticlePage read = ReadArticlePage(fetched.page, fetched.finalAddress);
  // Where a redirect led to the article, that is its address; a redirect to
  // a verification page or anything else is no link to copy.
  if (read.kind == PageKind::kArticle && !fetched.finalAddress.empty()) {
    out.link = fetched.finalAddress;
  }
  FillArticleFields(fetched, read, out);
  out.permanentLink = read.permanentLink;
  if (!read.permanentLink.empty()) out.link = read.permanentLink;
  if (read.kind == PageKind::kArticle || read.kind == PageKind::kNotArticle) {
    out.status = out.originalId.empty() && out.title.empty() ? LookupStatus::kNotFound
                                                             : LookupStatus::kOk;
    if (out.status != LookupStatus::kOk) notice = Utf8ToText(u8"未能读取最新文章");
  } else {
    out.status = StatusOfPage(read.kind);
    notice = StatusNotice(out.status);
  }
}

// Follows the first account's latest-article link: an article address is
// fetched as it stands, a jump link is asked for with the search's cookies
// and the search address as Referer, and the address its page builds is
// fetched.
void FollowLatestLink(const Text& href, int clickConstant, const FetchResult& search,
                      std::string_view searchAddress, const FetchSettings& settings,
                      LatestArticle& out, Text& notice) {
  if (!IsSogouJumpLink(href)) {
    // Only an http or https address is fetched, and only one is shown.
    if (!IsWebAddress(href)) {
      out.status = LookupStatus::kNotFound;
      notice = Utf8ToText(u8"搜狗给出的最新文章链接不是网址");
      return;
    }
    ReadArticle(href, settings, out, notice);
    return;
  }
  const Text jumpAddress = SogouJumpAddress(href, clickConstant, ClickNumber());
  FetchExtras extras{.cookies = settings.sogouCookies != nullptr ? *settings.sogouCookies
                                                                 : search.receivedCookies,
                     .referer = search.finalAddress.empty() ? Text(searchAddress)
                                                            : search.finalAddress};
  const FetchResult jump = FetchPage(jumpAddress, settings, extras);
  if (FetchFailed(jump, out, notice)) return;
  if (IsSogouAntiSpider(jump.page, jump.finalAddress)) {
    out.status = LookupStatus::kAntiSpider;
    notice = StatusNotice(out.status);
    return;
  }
  const Text target = SogouJumpTarget(jump.page);
  if (target.empty()) {
    out.status = LookupStatus::kNotFound;
    notice = Utf8ToText(u8"搜狗的跳转页未给出文章地址");
    return;
  }
  ReadArticle(target, settings, out, notice);
}

}  // namespace

LatestArticle FindLatestArticle(std::string_view query, const FetchSettings& settings) {
  LatestArticle out;
  Text notice;
  const Text searchAddress = SearchAddress(query);
  FetchExtras searchExtras;
  if (settings.sogouCookies != nullptr) searchExtras.cookies = *settings.sogouCookies;
  const FetchResult search = FetchPage(searchAddress, settings, searchExtras);
  if (settings.sogouCookies != nullptr && !search.receivedCookies.empty()) {
    Text received = search.receivedCookies;
    *settings.sogouCookies = MergeCookies(*settings.sogouCookies, received);
  }
  if (FetchFailed(search, out, notice)) {
    out.outcome = {OutcomeKind::ShowNotice, notice};
    return out;
  }
  const SogouResultPage results = ReadSogouResultPage(search.page, search.finalAddress);
  if (results.kind != SogouPageKind::kResults) {
    out.status = results.kind == SogouPageKind::kAntiSpider ? LookupStatus::kAntiSpider
                                                            : LookupStatus::kNoAccount;
    out.outcome = {OutcomeKind::ShowNotice, StatusNotice(out.status)};
    return out;
  }
  out.nickname = results.nickname;
  out.wechatNumber = results.wechatNumber;
  if (results.latestArticleHref.empty()) {
    out.status = LookupStatus::kNotFound;
    notice = Utf8ToText(u8"该公众号没有最近文章");
  } else {
    FollowLatestLink(results.latestArticleHref, results.clickConstant, search, searchAddress,
                     settings, out, notice);
  }
  // A cancelled run leaves the clipboard alone.
  if (out.status == LookupStatus::kCancelled) {
    out.outcome = {OutcomeKind::ShowNotice, notice};
    return out;
  }
  // An account was found: its link is copied, as it always was, with a
  // notice when the article could not be read.
  out.outcome = {OutcomeKind::CopyToClipboard, out.link};
  if (out.status != LookupStatus::kOk) out.outcome.notice = notice;
  return out;
}

}  // namespace gavrel
