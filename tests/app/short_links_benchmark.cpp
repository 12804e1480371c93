// Benchmark (not a test): resolving 1,000 short links through the real
// window against a loopback server that answers at once, next to the same
// 1,000 WebVisit calls alone, in alternating rounds. The tool's own cost
// (pattern, cuts, one appended line per address, clipboard) should stay
// within 2 ms per address.
// A third column runs the batch engine alone with the short-link tool,
// without the window, to tell the tool's own cost from the window's (the
// lines handed to the window thread, painting the list as it grows).
// Pacing is off in both, as the window's settings allow.
// Run: QT_QPA_PLATFORM=offscreen build/tests/app/short_links_benchmark [rounds] [addresses]
// (a run with 10000 addresses shows that the cost per address stays flat).
#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/http.h"
#include "lookups/batch.h"
#include "lookups/lookups.h"
#include "tests/lookups/article_fixture.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double MillisecondsOf(F&& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gavrel;
  using namespace gavrel::testing;
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int addressCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;

  LoopbackServer server;
  const std::string page = ReadLookupFixture("article_page.html");
  server.SetFallback([&page](const Request&) { return Response::Html(page); });
  EngineRoutes routes({{"mp.weixin.qq.com:80", server}});

  std::vector<std::string> addresses;
  Text input;
  for (int i = 0; i < addressCount; ++i) {
    addresses.push_back("http://mp.weixin.qq.com/s/Bench" + std::to_string(i));
    input += addresses.back() + (i % 2 ? "\r\n" : " ");
  }

  auto window = OpenMainWindow();
  if (!window) {
    std::fprintf(stderr, "the window did not show\n");
    return 2;
  }
  FetchSettings net = routes.With(window->fetchSettings());
  net.pacingSeconds = 0;
  window->SetFetchSettings(net);
  window->tabs()->setCurrentIndex(2);
  Controls& ui = window->controls();
  auto* convert = window->findChild<QAbstractButton*>(QStringLiteral("按钮_短链接转长连接"));

  std::vector<double> visits, resolves, bare;
  std::size_t lines = 0;
  for (int r = 0; r < rounds; ++r) {
    visits.push_back(MillisecondsOf([&] {
      for (const auto& address : addresses) static_cast<void>(routes.Visit(address));
    }));
    ui.SetControlText("编辑框_短链接输入", input);
    // The window's run: a click on 转换, until the run's last step is shown.
    resolves.push_back(MillisecondsOf([&] {
      convert->click();
      static_cast<void>(WaitForRunToEnd(*window, 24 * 60 * 60 * 1000));
    }));
    const Text result = ui.GetControlText("编辑框_长链接结果");
    lines = static_cast<std::size_t>(std::count(result.begin(), result.end(), '\n'));
    bare.push_back(MillisecondsOf([&] {
      std::vector<std::string> inputs;
      for (const Text& address : FindAddresses(input)) inputs.push_back(address);
      const std::atomic<bool> never{false};
      BatchOptions options{.tool = BatchTool::kResolve, .fetch = net, .intervalSeconds = 0};
      static_cast<void>(RunBatch(inputs, options, {}, never));
    }));
  }
  const double visitMs = Median(visits);
  const double resolveMs = Median(resolves);
  const double bareMs = Median(bare);
  const double perAddress = (resolveMs - visitMs) / addressCount;
  std::printf("%d addresses, %d rounds, %zu lines listed, %zu requests served\n", addressCount,
              rounds, lines, server.RequestCount());
  std::printf("WebVisit alone:                 median %8.1f ms (%.3f ms each)\n", visitMs,
              visitMs / addressCount);
  std::printf("Short-link tool, real window:   median %8.1f ms (%.3f ms each)\n", resolveMs,
              resolveMs / addressCount);
  std::printf("RunBatch, no window:            median %8.1f ms (%.3f ms each)\n", bareMs,
              bareMs / addressCount);
  std::printf("cost beyond the fetches, window: %.3f ms per address (limit 2) %s\n", perAddress,
              perAddress <= 2.0 ? "ok" : "OVER");
  std::printf("cost beyond the fetches, no window: %.3f ms per address\n",
              (bareMs - visitMs) / addressCount);
  return perAddress <= 2.0 && lines == static_cast<std::size_t>(addressCount) ? 0 : 1;
}
