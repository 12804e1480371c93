// lookups/article_fetch.h
//
// The one way the three tools fetch an article page: a GET of the address
// as a browser coming from the service's own site asks for it (the tools'
// browser User-Agent, or the settings' own; Referer https://mp.weixin.qq.com/),
// the page read with ReadArticlePage, and a page saying that the account
// moved followed once to the new address it gives.
// Example:
//   ArticleFetch got = FetchArticlePage("https://mp.weixin.qq.com/s/abc", settings);
//   if (got.fetched.ok && got.read.kind == PageKind::kArticle) Use(got.read.title);
//
// Thread rule: as FetchPage (lookups/fetch.h).
#pragma once

#include <string_view>

#include "lookups/fetch.h"
#include "pages/article_page.h"

namespace gavrel {

struct ArticleFetch {
  FetchResult fetched;        // the last fetch made: the new page after a move
  ArticlePage read;           // what that page is and carries
  bool followedMove = false;  // the first page said the account moved, and
                              // the page it pointed to was fetched
};

// Never fails; a failed fetch comes back as FetchPage gives it, with the
// reader's view of an empty page. A move is followed only once: a new page
// that says the account moved again is given as it is (kMigrated).
[[nodiscard]] ArticleFetch FetchArticlePage(std::string_view address,
                                            const FetchSettings& settings);

}  // namespace gavrel
