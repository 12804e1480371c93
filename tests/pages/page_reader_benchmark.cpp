// Benchmark (not a test): the page reader alone on a 3 MB page of today's
// layout held in memory, and the plain byte search over the same text for
// scale (one pass of memmem for a marker the page lacks).
// Run: build/tests/pages/page_reader_benchmark [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pages/article_page.h"
#include "tests/pages/page_fixtures.h"
#include "text/codepage.h"
#include "text/markers.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double BestMilliseconds(int rounds, F&& run) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gavrel;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const Text page = Utf8ToText(
      testing::GrowPage(testing::PageFixtureUtf8("today_article.html"), 3 * 1024 * 1024));
  volatile std::size_t sink = 0;
  const double read = BestMilliseconds(rounds, [&] { sink = ReadArticlePage(page).title.size(); });
  const double scan = BestMilliseconds(rounds, [&] {
    sink = memmem(page.data(), page.size(), "absent-marker", 13) == nullptr ? 1 : 0;
  });
  // The classic layout's marker cuts, as the first tool runs them first.
  const double cuts = BestMilliseconds(rounds, [&] {
    const Text q = "\"";
    std::size_t n = TextBetween(TextBetween(page, "user_name", ";"), q, q).size();
    n += TextBetween(TextBetween(page, "profile_meta_label", "span>"), "profile_meta_value\">", "</").size();
    n += TextBetween(page, "profile_nickname\">", "</strong>").size();
    n += TextBetween(TextBetween(page, "og:title", "/>"), "content=\"", q).size();
    n += TextBetween(TextBetween(page, "msg_desc", "msg_cdn_url"), q, q).size();
    n += TextBetween(page, "\",n=\"", "\",s=\"").size();
    sink = n;
  });
  std::printf("page: %zu bytes of Text; best of %d rounds\n", page.size(), rounds);
  std::printf("the classic cuts:          %.3f ms\n", cuts);
  std::printf("ReadArticlePage:           %.3f ms\n", read);
  std::printf("one memmem pass, no match: %.3f ms (%.1f passes' worth)\n", scan, read / scan);
  return 0;
}
