// lookups/article_lookup.cpp
//
// LookupArticleAccount: one fetch of an article page, the ten marker cuts of
// the classic layout (each searching from the first byte, case-sensitive and
// byte-exact), then the page reader for whatever a cut could not give. A cut
// keeps its result where that result can be the field; where it gives
// nothing, or something the field cannot hold (an original ID that is not a
// "gh_" name, markup or escapes in a text, a stamp that is not digits), the
// reader's value stands in.
#include <string_view>

#include "lookups/lookups.h"
#include "lookups/marker_text.h"
#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "text/codepage.h"
#include "text/markers.h"

namespace gavrel {
namespace {

// Article pages are asked for as a browser coming from the service's own
// site would ask.
constexpr std::string_view kArticleReferer = "https://mp.weixin.qq.com/";

// The fields as the classic markers cut them.
struct Cuts {
  Text originalId, wechatNumber, nickname, title, summary, stamp;
};

// Each first stage on the page goes through PageCuts, which gives what
// TextBetween gives from the first byte, found without walking a page of
// megabytes once per marker.
Cuts CutClassicFields(const Text& text) {
  const PageCuts page(text);
  const Text quote = Marker("\"");
  Cuts c;
  c.originalId = TextBetween(page.Between("user_name", ";"), quote, quote);
  c.wechatNumber = TextBetween(page.Between("profile_meta_label", "span>"),
                               Marker("profile_meta_value\">"), "</");
  c.nickname = page.Between("profile_nickname\">", "</strong>");
  c.title = TextBetween(page.Between("og:title", "/>"), Marker("content=\""), quote);
  c.summary = TextBetween(page.Between("msg_desc", "msg_cdn_url"), quote, quote);
  c.stamp = page.Between("\",n=\"", "\",s=\"");
  return c;
}

// A cut text where it is fit to show, else the reader's.
Text TextOr(const Text& cut, const Text& read) {
  return !cut.empty() && IsShowableValue(cut) ? cut : read;
}

// The page's publish time: the cut stamp as before where it is digits
// (10 digits: seconds, other lengths: milliseconds), else the reader's
// seconds; a page without a stamp shows no time rather than a false 1970.
Text PublishTime(const Cuts& cuts, const ArticlePage& read) {
  if (IsDigits(cuts.stamp)) return TimestampToText(cuts.stamp);
  if (!read.publishStamp.empty()) return TimestampToText(read.publishStamp);
  return {};
}

// The seconds stamp behind the shown time, for the ISO form.
Text PublishSeconds(const Cuts& cuts, const ArticlePage& read) {
  if (IsDigits(cuts.stamp) && cuts.stamp.size() == 10) return cuts.stamp;
  if (IsDigits(cuts.stamp) && cuts.stamp.size() == 13) return cuts.stamp.substr(0, 10);
  if (IsDigits(cuts.stamp)) return {};
  return read.publishStamp;
}

}  // namespace

ArticleLookup LookupArticleAccount(std::string_view address, const FetchSettings& settings) {
  const FetchExtras extras{.referer = Text(kArticleReferer)};
  FetchResult fetched = FetchPage(address, settings, extras);
  ArticlePage read = ReadArticlePage(fetched.page, fetched.finalAddress);
  bool migrated = false;
  // An account that moved leaves a page pointing at its new home: follow it
  // once and read that page instead.
  if (read.kind == PageKind::kMigrated && !read.migrationTarget.empty()) {
    migrated = true;
    fetched = FetchPage(read.migrationTarget, settings, extras);
    read = ReadArticlePage(fetched.page, fetched.finalAddress);
  }
  const Text& page = fetched.page;
  const Cuts cuts = CutClassicFields(page);

  ArticleLookup result;
  ArticleAccount& account = result.account;
  account.originalId = IsOriginalId(cuts.originalId) ? cuts.originalId : read.originalId;
  account.wechatNumber = TextOr(cuts.wechatNumber, read.wechatNumber);
  account.nickname = TextOr(cuts.nickname, read.nickname);
  account.title = TextOr(cuts.title, read.title);
  account.summary = TextOr(cuts.summary, read.summary);
  account.publishTime = PublishTime(cuts, read);
  account.link = Text(address);

  ArticleDetails& details = result.details;
  details.biz = read.biz;
  details.mid = read.mid;
  details.idx = read.idx;
  details.sn = read.sn;
  details.itemShowType = read.itemShowType;
  details.permanentLink = read.permanentLink;
  details.publishStamp = PublishSeconds(cuts, read);
  details.publishIso = StampToIso8601(details.publishStamp);

  // Why there is nothing to copy, when there is not.
  Text notice;
  if (!fetched.ok) details.failure = fetched.failure;
  if (fetched.cancelled) {
    details.status = LookupStatus::kCancelled;
    notice = FetchFailureNotice(fetched);
  } else if (fetched.badAddress) {
    details.status = LookupStatus::kBadAddress;
    details.networkDetail = fetched.statusText;
    notice = StatusNotice(details.status);
  } else if (!fetched.ok && account.originalId.empty()) {
    details.status = LookupStatus::kNetworkFailure;
    details.networkDetail = fetched.errorDetail.empty() ? fetched.statusText : fetched.errorDetail;
    notice = FetchFailureNotice(fetched);
  } else if (migrated && account.originalId.empty() &&
             (read.kind == PageKind::kNotArticle || read.kind == PageKind::kMigrated)) {
    details.status = LookupStatus::kMigrated;
    notice = StatusNotice(details.status);
  } else if (read.kind == PageKind::kArticle || read.kind == PageKind::kNotArticle) {
    details.status = account.originalId.empty() ? LookupStatus::kNotFound : LookupStatus::kOk;
    notice = StatusNotice(LookupStatus::kNotFound);
  } else {
    details.status = StatusOfPage(read.kind);
    notice = StatusNotice(details.status);
  }

  if (account.originalId.empty()) {
    result.outcome = {OutcomeKind::ShowNotice, notice};
  } else {
    result.outcome = {OutcomeKind::CopyToClipboard,
                      account.wechatNumber.empty() ? account.originalId : account.wechatNumber};
    // A removed page that still names its account: copy, and say why the
    // article itself shows nothing.
    if (details.status != LookupStatus::kOk) result.outcome.notice = notice;
  }
  return result;
}

}  // namespace gavrel
