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
#include "lookups/lookups.h"
#include "lookups/web_address.h"
#include "pages/article_page.h"
#include "regex/regex.h"
#include "text/markers.h"

namespace gavrel {
namespace {


// A scheme of letters (the class A-z also admits [ \ ] ^ _ and `), "://",
// then everything up to the next white space.
//
// The lookbehind changes no match: a match never begins right after a scheme
// character, since the search would have begun it at that character already
// (and a match ends at white space, so the next search starts at one). What
// it saves is time: without it a long run of letters that leads to no "://"
// is scanned again from each of its characters, quadratic in its length, so
// that a pasted text of a few hundred thousand letters would freeze the
// window for minutes. With it each run is scanned once.
constexpr std::string_view kAddressPattern = "(?<![a-zA-z])[a-zA-z]+://[^\\s]*";

// The link the classic cut gives, for a page that carries none of biz, mid,
// idx and sn: the quoted value after "msg_link" (before "user_uin"), with
// the escaped forms of "&" ("\x26amp;", "&amp;", "\x26", any letter case)
// turned into "&"; "" when that is no address.
Text ClassicLinkFrom(std::string_view page) {
  const Text piece = TextBetween(page, "msg_link", "user_uin");
  const Text value = TextBetween(piece, "\"", "\"");
  Text link = ReplaceBatch(value, std::nullopt, 1, false, "\\x26amp;", "&", "&amp;", "&",
                           "\\x26", "&");
  return IsWebAddress(link) && IsShowableValue(link) ? link : Text();
}

// Article pages are asked for as a browser coming from the service's own
// site would ask.
constexpr std::string_view kArticleReferer = "https://mp.weixin.qq.com/";

// An address found in the text and where it starts (0-based byte offset).
struct FoundAddress {
  Text text;
  std::size_t at = 0;
};

std::vector<FoundAddress> FindAddressesAt(std::string_view text) {
  RegexObject addresses;
  // Case ignored, multi-line, every match. Should the pattern not compile,
  // the object counts no match.
  addresses.Create(kAddressPattern, text, false, true, true);
  std::vector<FoundAddress> found;
  const int count = addresses.MatchCount();
  found.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    int position = -2;
    Text match = addresses.MatchText(i, &position);
    found.push_back({std::move(match), position < 0 ? 0 : static_cast<std::size_t>(position)});
  }
  return found;
}

}  // namespace

std::vector<Text> FindAddresses(std::string_view text) {
  std::vector<Text> addresses;
  for (FoundAddress& found : FindAddressesAt(text)) addresses.push_back(std::move(found.text));
  return addresses;
}

ShortLinkResult ResolveShortLink(std::string_view address, const FetchSettings& settings) {
  ShortLinkResult result;
  result.index = 1;
  result.total = 1;
  result.address = Text(address);
  const FetchExtras extras{.referer = Text(kArticleReferer)};
  FetchResult fetched = FetchPage(address, settings, extras);
  ArticlePage read = ReadArticlePage(fetched.page, fetched.finalAddress);
  // An account that moved leaves a page pointing at its new home: follow it
  // once.
  if (fetched.ok && read.kind == PageKind::kMigrated && !read.migrationTarget.empty()) {
    fetched = FetchPage(read.migrationTarget, settings, extras);
    read = ReadArticlePage(fetched.page, fetched.finalAddress);
  }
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

ShortLinkRun ResolveShortLinks(std::string_view text,
                               const std::function<void(const ShortLinkResult&)>& onLine,
                               const FetchSettings& settings) {
  ShortLinkRun run;
  const std::vector<FoundAddress> found = FindAddressesAt(text);
  const int total = static_cast<int>(found.size());
  for (int i = 0; i < total; ++i) {
    const FoundAddress& address = found[static_cast<std::size_t>(i)];
    ShortLinkResult result;
    if (settings.cancel != nullptr && settings.cancel->load()) {
      result.status = LookupStatus::kCancelled;
    } else {
      result = ResolveShortLink(address.text, settings);
    }
    if (result.status == LookupStatus::kCancelled || IsBlock(result.status)) {
      // This address is not done: the input from here on is what is left.
      run.stopped = true;
      run.stopReason = result.status;
      run.remainingInput = Text(text.substr(std::min(address.at, text.size())));
      return run;
    }
    result.index = i + 1;
    result.total = total;
    run.list += result.link;
    run.list += "\r\n";
    ++run.done;
    if (result.link.empty()) ++run.failed;
    if (onLine) onLine(result);
  }
  return run;
}

}  // namespace gavrel
