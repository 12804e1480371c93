// lookups/short_links.cpp
//
// The short-link tool: every address in the pasted text, fetched in order,
// turned into the article's permanent link, one line each.
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "http/http.h"
#include "lookups/article_fetch.h"
#include "lookups/lookups.h"
#include "lookups/web_address.h"
#include "pages/article_page.h"
#include "text/markers.h"
#include "text/web_addresses.h"

namespace gavrel {
namespace {


// The link the classic cut gives, for a page that carries none of biz, mid,
// idx and sn: the quoted value after "msg_link" (before "user_uin"), with
// the escaped forms of "&" ("\x26amp;", "&amp;", "\x26", any letter case)
// turned into "&", in the canonical permanent form; "" when that is no
// permanent link.
Text ClassicLinkFrom(std::string_view page) {
  const Text piece = TextBetween(page, "msg_link", "user_uin");
  const Text value = TextBetween(piece, "\"", "\"");
  Text link = ReplaceBatch(value, std::nullopt, 1, false, "\\x26amp;", "&", "&amp;", "&",
                           "\\x26", "&");
  return IsWebAddress(link) && IsShowableValue(link) ? CanonicalPermanentLink(link) : Text();
}

}  // namespace

std::vector<Text> FindAddresses(std::string_view text) {
  std::vector<Text> addresses;
  for (FoundWebAddress& found : FindWebAddresses(text)) {
    addresses.push_back(std::move(found.address));
  }
  return addresses;
}

ShortLinkResult ResolveShortLink(std::string_view address, const FetchSettings& settings) {
  ShortLinkResult result;
  result.index = 1;
  result.total = 1;
  result.address = Text(address);
  const ArticleFetch got = FetchArticlePage(address, settings);
  const FetchResult& fetched = got.fetched;
  const ArticlePage& read = got.read;
  if (!fetched.ok) result.failure = fetched.failure;
  if (fetched.cancelled) {
    result.status = LookupStatus::kCancelled;
    return result;
  }
  if (fetched.badAddress) {
    result.status = LookupStatus::kBadAddress;
    result.networkDetail = fetched.statusText;
    return result;
  }
  if (!fetched.ok) {
    result.status = LookupStatus::kNetworkFailure;
    result.networkDetail = fetched.errorDetail.empty() ? fetched.statusText : fetched.errorDetail;
    return result;
  }
  if (read.kind != PageKind::kArticle && read.kind != PageKind::kNotArticle) {
    result.status = StatusOfPage(read.kind);
    return result;
  }
  result.link = read.permanentLink;
  const bool carriesParts =
      !read.biz.empty() || !read.mid.empty() || !read.idx.empty() || !read.sn.empty();
  if (result.link.empty() && !carriesParts) result.link = ClassicLinkFrom(fetched.page);
  result.status = result.link.empty() ? LookupStatus::kNotFound : LookupStatus::kOk;
  return result;
}

}  // namespace gavrel
