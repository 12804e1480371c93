// lookups/article_lookup.cpp
//
// LookupArticleAccount: one fetch of an article page (lookups/article_fetch.h),
// read by the page reader, which is the authority for every field. The ten
// marker cuts of the classic layout stand in only on a page the reader knows
// nothing of, and only with a value the field can hold: on a page it knows,
// a cut can land on another account's "user_name" earlier in the page, or
// on a class name, and mix it into this page's record.
#include <string_view>

#include "lookups/article_fetch.h"
#include "lookups/classic_cuts.h"
#include "lookups/lookups.h"
#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// A cut text where the reader has none and it is fit to show.
void FillFromCut(Text& field, const Text& cut) {
  if (field.empty() && !cut.empty() && IsShowableValue(cut)) field = cut;
}

// The seconds stamp behind a page's stamp, for the ISO form: ten digits
// are seconds, thirteen milliseconds.
Text SecondsOf(const Text& stamp) {
  if (stamp.size() == 10) return stamp;
  if (stamp.size() == 13) return stamp.substr(0, 10);
  return {};
}

}  // namespace

ArticleLookup LookupArticleAccount(std::string_view address, const FetchSettings& settings) {
  const ArticleFetch got = FetchArticlePage(address, settings);
  const FetchResult& fetched = got.fetched;
  const ArticlePage& read = got.read;

  ArticleLookup result;
  ArticleAccount& account = result.account;
  account.originalId = read.originalId;
  account.wechatNumber = read.wechatNumber;
  account.nickname = read.nickname;
  account.title = read.title;
  account.summary = read.summary;
  Text stamp = read.publishStamp;
  if (read.kind == PageKind::kNotArticle) {
    const ClassicCuts cuts = CutClassicFields(fetched.page);
    if (IsOriginalId(cuts.originalId)) account.originalId = cuts.originalId;
    if (IsWechatNumber(cuts.wechatNumber)) account.wechatNumber = cuts.wechatNumber;
    FillFromCut(account.nickname, cuts.nickname);
    FillFromCut(account.title, cuts.title);
    FillFromCut(account.summary, cuts.summary);
    if (IsDigits(cuts.stamp)) stamp = cuts.stamp;
  }
  // A page without a stamp shows no time rather than a false 1970.
  account.publishTime = stamp.empty() ? Text() : TimestampToText(stamp);
  account.link = Text(address);

  ArticleDetails& details = result.details;
  details.biz = read.biz;
  details.mid = read.mid;
  details.idx = read.idx;
  details.sn = read.sn;
  details.itemShowType = read.itemShowType;
  details.permanentLink = read.permanentLink;
  details.publishStamp = SecondsOf(stamp);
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
  } else if (!fetched.ok) {
    details.status = LookupStatus::kNetworkFailure;
    details.networkDetail = fetched.errorDetail.empty() ? fetched.statusText : fetched.errorDetail;
    notice = FetchFailureNotice(fetched);
  } else if (got.followedMove && account.originalId.empty() &&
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
    // A page that still names its account without being an article (a
    // removed article, the account's own page): copy, and say why the
    // article itself shows nothing.
    if (details.status != LookupStatus::kOk) result.outcome.notice = notice;
  }
  return result;
}

}  // namespace gavrel
