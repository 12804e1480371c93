// lookups/article_fetch.cpp
#include "lookups/article_fetch.h"

namespace gavrel {
namespace {

// Article pages are asked for as a browser coming from the service's own
// site would ask.
constexpr std::string_view kArticleReferer = "https://mp.weixin.qq.com/";

}  // namespace

ArticleFetch FetchArticlePage(std::string_view address, const FetchSettings& settings) {
  const FetchExtras extras{.referer = Text(kArticleReferer)};
  ArticleFetch got;
  got.fetched = FetchPage(address, settings, extras);
  got.read = ReadArticlePage(got.fetched.page, got.fetched.finalAddress);
  // An account that moved leaves a page pointing at its new home.
  if (got.fetched.ok && got.read.kind == PageKind::kMigrated && !got.read.migrationTarget.empty()) {
    got.followedMove = true;
    got.fetched = FetchPage(got.read.migrationTarget, settings, extras);
    got.read = ReadArticlePage(got.fetched.page, got.fetched.finalAddress);
  }
  return got;
}

}  // namespace gavrel
