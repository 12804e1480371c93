// tests/pages/page_fixtures.cpp
#include "tests/pages/page_fixtures.h"

#include <fstream>
#include <sstream>

#include "text/codepage.h"

namespace gavrel::testing {

std::string PageFixtureUtf8(std::string_view name) {
  std::ifstream in(std::string(GAVREL_PAGES_DATA_DIR) + "/" + std::string(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Text PageFixture(std::string_view name) { return Utf8ToText(PageFixtureUtf8(name)); }

std::string GrowPage(std::string utf8Page, std::size_t atLeastBytes) {
  const std::string marker = "<!--article-body-->";
  const std::size_t at = utf8Page.find(marker);
  if (at == std::string::npos) return utf8Page;
  // Body text, with a block of script every few paragraphs, as today's
  // pages carry megabytes of both: about one "var " and one "window." per
  // kilobyte, none of them a declaration any reader looks for.
  std::string body;
  unsigned seed = 12345;
  int paragraph = 0;
  while (utf8Page.size() + body.size() < atLeastBytes) {
    seed = seed * 1103515245u + 12345u;
    body += "<p style=\"margin:0 8px;\">第" + std::to_string(seed % 1000) +
            "段：海边的风吹过小镇，街角的面包店刚刚开门，老板把新烤的面包摆上木架。</p>\n";
    if (++paragraph % 6 == 0) {
      body += "<script>!function(e){var t" + std::to_string(seed % 97) +
              "=e.data||{};window.__wx_" + std::to_string(seed % 89) +
              "=function(n){return t.x?n:null}}(this);</script>\n";
    }
  }
  utf8Page.insert(at, body);
  return utf8Page;
}

}  // namespace gavrel::testing
