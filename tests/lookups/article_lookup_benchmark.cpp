// Benchmark (not a test): a lookup of an article page over TLS on 127.0.0.1
// against WebVisit alone for the same page, measured side by side in
// alternating rounds so that both see the same machine load: a 3 MB page of
// today's layout (limit 1.1: the cuts and the reader cost next to nothing
// beside the exchange) and the 2 MB classic page (limit 1.2).
// Run: build/tests/lookups/article_lookup_benchmark [rounds] [today|classic]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/http.h"
#include "lookups/lookups.h"
#include "tests/lookups/article_fixture.h"
#include "tests/pages/page_fixtures.h"
#include "text/codepage.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename F>
double MillisecondsOf(F&& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Serves page and measures; returns whether the ratio is within limit.
bool Measure(const char* name, const std::string& page, double limit, int rounds) {
  using namespace gavrel::testing;
  LoopbackServer server(LoopbackServer::Options{.tls = true});
  server.RoutePath("/s/benchmark", Response::Html(page));
  EngineRoutes routes({{"mp.weixin.qq.com:443", server}});
  const std::string address = "https://mp.weixin.qq.com/s/benchmark";
  const gavrel::FetchSettings net = routes.With(gavrel::FetchSettings{});

  // One of each first, so that neither pays for warming up.
  const std::size_t fetched = routes.Visit(address).size();
  if (gavrel::LookupArticleAccount(address, net).account.originalId.empty() || fetched == 0) {
    std::fprintf(stderr, "%s: the page did not come through\n", name);
    return false;
  }

  std::vector<double> visit, lookup;
  for (int i = 0; i < rounds; ++i) {
    visit.push_back(MillisecondsOf([&] { static_cast<void>(routes.Visit(address)); }));
    lookup.push_back(
        MillisecondsOf([&] { static_cast<void>(gavrel::LookupArticleAccount(address, net)); }));
  }
  const double visitMs = Median(visit);
  const double lookupMs = Median(lookup);
  const double ratio = lookupMs / visitMs;
  // The fastest round of each is the least disturbed by other work on a
  // loaded machine.
  const double bestRatio = *std::min_element(lookup.begin(), lookup.end()) /
                           *std::min_element(visit.begin(), visit.end());
  std::printf("%s: %zu bytes on the wire, %zu bytes as Text; %d rounds\n", name, page.size(),
              fetched, rounds);
  std::printf("  WebVisit alone:       median %.2f ms\n", visitMs);
  std::printf("  LookupArticleAccount: median %.2f ms\n", lookupMs);
  std::printf("  ratio: %.3f of medians, %.3f of best rounds (limit %.1f) %s\n", ratio, bestRatio,
              limit, ratio <= limit ? "ok" : "OVER");
  return ratio <= limit;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gavrel::testing;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  // A second argument "today" or "classic" measures that page alone (for
  // instruction counts under callgrind, which do not depend on the load).
  const std::string only = argc > 2 ? argv[2] : "";
  bool ok = true;
  if (only != "classic") {
    const std::string today = GrowPage(PageFixtureUtf8("today_article.html"), 3 * 1024 * 1024);
    ok = Measure("today's layout, 3 MB", today, 1.1, rounds) && ok;
  }
  if (only != "today") {
    ok = Measure("classic layout, 2 MB", GrownArticlePage(2 * 1024 * 1024), 1.2, rounds) && ok;
  }
  return ok ? 0 : 1;
}
