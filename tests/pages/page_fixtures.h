// tests/pages/page_fixtures.h
//
// The invented pages of tests/pages/data, one per layout, read as the
// engine would hand them over (in the program's code page).
// Example: Text page = PageFixture("today_article.html");
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/types.h"

namespace gavrel::testing {

// The UTF-8 bytes of tests/pages/data/<name>; "" when it cannot be read.
[[nodiscard]] std::string PageFixtureUtf8(std::string_view name);

// The same page in the program's code page.
[[nodiscard]] Text PageFixture(std::string_view name);

// utf8Page with invented paragraphs put in at its "<!--article-body-->" until
// it holds at least atLeastBytes; the paragraphs hold no marker any reader
// looks for.
[[nodiscard]] std::string GrowPage(std::string utf8Page, std::size_t atLeastBytes);

}  // namespace gavrel::testing
