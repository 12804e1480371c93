// app/run_article_lookup.h
//
// What the first tool's run does with the window, before and after the
// lookup itself (which runs on the worker, see article_account_page.cpp):
//   1. ArticleLookupInput: the query box still grey (its hint showing): no
//      run (the caller shows kEnterLinkNotice); only the colour is tested.
//      Else the box's text with leading and trailing ASCII spaces removed;
//      where that holds an address among other text, the first address
//      (FindAddresses); written back before the request starts.
//   2. ClearArticleResults: the seven result boxes emptied as the run starts,
//      so results of two lookups never mix.
//   3. LookupArticleAccount with that address.
//   4. WriteArticleLookup: the seven result boxes written in order, empty
//      fields included; the link box takes the article's permanent link
//      when the page gives one, else what the query box holds at that
//      moment (the user may have changed it while the lookup waited); the
//      outcome's text to the clipboard. Returns the notice to show last
//      (after the status line is set), "" for none. A lookup the user
//      cancelled writes nothing and has no notice.
// Example: if (auto address = ArticleLookupInput(ui)) { ClearArticleResults(ui); ... }
#pragma once

#include <optional>

#include "app/controls.h"
#include "lookups/lookups.h"

namespace gavrel {

inline constexpr char kEnterLinkNotice[] = "请输入微信链接";

// The address to look up, or nullopt when the box shows its hint.
[[nodiscard]] std::optional<Text> ArticleLookupInput(Controls& ui);
void ClearArticleResults(Controls& ui);
// Writes the boxes and the clipboard; returns the notice to show, or "".
[[nodiscard]] Text WriteArticleLookup(Controls& ui, const ArticleLookup& found);
// What the status line says after the run: "已复制微信号：…", "已复制原始ID：…",
// the notice, or "已取消".
[[nodiscard]] Text ArticleLookupStatus(const ArticleLookup& found);

}  // namespace gavrel
