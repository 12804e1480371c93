// app/run_latest_article.h
//
// What the latest-article search's run does with the window, before and
// after the search itself (FindLatestArticle, on the worker; see
// latest_article_page.cpp):
//   1. LatestArticleInput: the query box's text, trimmed and written back.
//      The hint state is not looked at: a box still showing its hint
//      searches for the hint text.
//   2. ClearLatestArticleResults: the six result boxes emptied as the run
//      starts, so results of two searches never mix.
//   3. WriteLatestArticle: the six boxes in the order nickname, WeChat
//      number, link, original ID, title, summary; the outcome's text to the
//      clipboard. Returns the notice to show last ("" for none). A search the
//      user cancelled writes nothing and has no notice.
// Example: const Text query = LatestArticleInput(ui); ClearLatestArticleResults(ui); ...
#pragma once

#include "app/controls.h"
#include "lookups/lookups.h"

namespace gavrel {

[[nodiscard]] Text LatestArticleInput(Controls& ui);
void ClearLatestArticleResults(Controls& ui);
// Writes the boxes and the clipboard; returns the notice to show, or "".
[[nodiscard]] Text WriteLatestArticle(Controls& ui, const LatestArticle& found);
// What the status line says after the run: "已复制最新文章链接" (followed by
// the notice that says why the article's fields are empty, if any), the
// notice, or "已取消".
[[nodiscard]] Text LatestArticleStatus(const LatestArticle& found);

}  // namespace gavrel
