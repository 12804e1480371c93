// tests/pages/page_fixtures.cpp
#include "tests/pages/page_fixtures.h"

#include <fstream>
#include <sstream>

#include "text/codepage.h"

namespace gavrel::testing {

std::string PageFixtureUtf8(std::string_view name) {
  std::ifstream in(std::string(GAVREL_TEST_DATA_DIR) + "/" + std::string(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Text PageFixture(std::string_view name) { return Utf8ToText(PageFixtureUtf8(name)); }

std::string GrowPage(std::string utf8Page, std::size_t atLeastBytes) {
  const std::string marker = "<!--article-body-->";
  const std::size_t at = utf8Page.find(marker);
  if (at == std::string::npos) return utf8Page;
  std::string body;
  unsigned seed = 12345;
  while (utf8Page.size() + body.size() < atLeastBytes) {
    seed = seed * 1103515245u + 12345u;
    body += "<p style=\"margin:0 8px;\">第" + std::to_string(seed % 1000) +
            "段：海边的风吹过小镇，街角的面包店刚刚开门。var x = " +
            std::to_string(seed % 97) + "; window.y = 'z';</p>\n";
  }
  utf8Page.insert(at, body);
  return utf8Page;
}

}  // namespace gavrel::testing
