// pages/page_states.h
//
// The pages the service shows instead of an article, each known by the
// words it carries (as a real page writes them) or by the address it was
// served from.
// Example: DetectPageState(Utf8ToText("<p>链接已过期</p>"), "") == PageKind::kExpired
#pragma once

#include <string_view>

#include "pages/article_page.h"

namespace gavrel::pages {

// The non-article state a page shows, or kNotArticle when it shows none of
// them. The blocks (verification wall, too frequent) are tried first, since
// a wall may quote other words.
[[nodiscard]] PageKind DetectPageState(std::string_view page, std::string_view finalAddress);

// True for the addresses of an account's own pages, which are no article:
// its profile and history (/mp/profile_ext), its about page (/mp/aboutbiz),
// its home page (/mp/homepage) and the old history (/mp/getmasssendmsg).
[[nodiscard]] bool IsAccountPageAddress(std::string_view address);

}  // namespace gavrel::pages
