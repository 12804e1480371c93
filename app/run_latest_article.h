// app/run_latest_article.h
//
// What the latest-article search's run does with the window, before and
// after the search itself (FindLatestArticle, on the worker; see
// latest_article_page.cpp):
//   1. LatestArticleInput: the query box still grey (its hint showing): no
//      search (the caller shows kEnterAccountNotice); only the colour is
//      tested. Else the box's text, trimmed and written back.
//   2. ClearLatestArticleResults: the six result boxes emptied as the run
//      starts, so results of two searches never mix.
//   3. WriteLatestArticle: the six boxes in the order nickname, WeChat
//      number, link, original ID, title, summary; the outcome's text to the
//      clipboard. Returns the notice to show last ("" for none). A search the
//      user cancelled writes nothing and has no notice.
// Example: if (auto query = LatestArticleInput(ui)) { ClearLatestArticleResults(ui); ... }
#pragma once

#include <optional>

#include "app/controls.h"
#include "lookups/lookups.h"

namespace gavrel {

inline constexpr char kEnterAccountNotice[] = "请输入微信号、原始ID或昵称";

// The query to search for, or nullopt when the box shows its hint.
[[nodiscard]] std::optional<Text> LatestArticleInput(Controls& ui);
void ClearLatestArticleResults(Controls& ui);
// Writes the boxes and the clipboard; returns the notice to show, or "".
[[nodiscard]] Text WriteLatestArticle(Controls& ui, const LatestArticle& found);
// What the status line says after the run: "已复制最新文章链接" (followed by
// the notice that says why the article's fields are empty, if any), the
// notice, or "已取消".
[[nodiscard]] Text LatestArticleStatus(const LatestArticle& found);

}  // namespace gavrel
