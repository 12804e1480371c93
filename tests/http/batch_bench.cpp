// gavrel_bench_http_batch: a batch of 1,000 GETs of a 200 KB UTF-8 page over
// TLS on loopback, the way the command line fetches a file of links, side by
// side with one `curl` process fetching the same 1,000 addresses (curl
// reuses its connection from one address to the next). The engine runs with
// the command line's real inputs (the roots file and a CONNECT_TO entry),
// once through one WebSession and once with every call on its own. The
// server keeps connections open. Not a test: it prints numbers.
//
// Usage: gavrel_bench_http_batch [rounds] [count] [session [undeclared]]
// (defaults 3 and 1000; medians are reported; "session" runs the session
// batch of article pages alone, or of undeclared ones, for a profiler)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http/http.h"
#include "tests/support/loopback_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The pages served. An article page is mostly markup, style and script, with
// its Chinese text about a fifth of the bytes; a dense page is Chinese in
// almost every line (about 40 % of the bytes); a page that declares no
// charset is not re-decoded at all (the transfer alone).
enum class PageKind { kArticle, kDense, kUndeclared };

std::string MakePage(PageKind kind, std::size_t size) {
  const std::string chinese = "\xE5\xBE\xAE\xE4\xBF\xA1\xE5\x85\xAC\xE4\xBC\x97\xE5\x8F\xB7"
                              "\xE6\x96\x87\xE7\xAB\xA0";  // 微信公众号文章
  std::string page = kind == PageKind::kUndeclared ? "<html><head><title>bench</title></head>"
                                                   : "<html><head><meta charset=\"utf-8\">"
                                                     "<title>bench</title></head><body>";
  std::string block;
  if (kind == PageKind::kDense) {
    block = "<p>" + chinese + " article text " + chinese.substr(0, 6) + "</p>\n";
  } else {
    block = "<section style=\"margin: 0px 8px; line-height: 1.75em; color: rgb(62, 62, 62);\">"
            "<p><span style=\"font-size: 15px;\">" + chinese + chinese + chinese +
            "</span></p></section>\n<script>var item_show_type = \"0\", msg_link = "
            "\"http://mp.weixin.qq.com/s?__biz=MzA3MDM3NjE5NQ==&amp;mid=2650&amp;idx=1\";"
            " window.__setPubTime = function (t) { return t * 1000; };</script>\n";
  }
  while (page.size() + block.size() < size) page += block;
  page.append(size - page.size(), ' ');
  return page;
}

const char* Name(PageKind kind) {
  switch (kind) {
    case PageKind::kArticle:
      return "article page (UTF-8, decoded)";
    case PageKind::kDense:
      return "dense Chinese page (UTF-8, decoded)";
    case PageKind::kUndeclared:
      return "page without a charset (not decoded)";
  }
  return "";
}

std::string Address(int i) { return "https://mp.weixin.qq.com/s/a" + std::to_string(i); }

// Wall time, and the processor time of the client alone (curl's process, or
// the thread making the calls: the server's threads are left out, so that a
// busy machine weighs less), in milliseconds; -1 when a run failed.
struct Took {
  double wall = -1, cpu = -1;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Took TimeCurl(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double wall = Ms(Clock::now() - start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// The batch through WebVisit.
Took TimeEngine(int count, const std::string& root, const std::string& route, bool withSession,
                std::size_t pageSize) {
  auto start = Clock::now();
  const double cpuStart = ThreadCpuMs();
  gavrel::WebSession session;
  for (int i = 0; i < count; ++i) {
    gavrel::WebVisitArgs call{.url = Address(i), .timeoutSeconds = 30};
    call.caCertFile = root;
    call.connectTo = {route};
    if (withSession) call.session = &session;
    gavrel::Text page = gavrel::WebVisit(call);
    if (call.failure != gavrel::NetFailure::kNone || call.responseBytes.size() != pageSize ||
        page.empty()) {
      std::fprintf(stderr, "call %d: %s %s\n", i, call.statusText.c_str(),
                   call.errorDetail.c_str());
      return {};
    }
  }
  return {Ms(Clock::now() - start), ThreadCpuMs() - cpuStart};
}

struct Figures {
  Took curl, session, alone;
};

// Medians over rounds of the three ways; alone only when asked (it is slow).
// Figures with -1 when a run failed.
Figures Measure(PageKind kind, int rounds, int count, bool withAlone) {
  const std::size_t kSize = 200 * 1024;
  gavrel::testing::LoopbackServer server(gavrel::testing::LoopbackServer::Options{.tls = true});
  server.SetFallback([page = MakePage(kind, kSize)](const gavrel::testing::Request&) {
    return gavrel::testing::Response::Html(page).KeepAlive();
  });
  const std::string route = "mp.weixin.qq.com:443:127.0.0.1:" + std::to_string(server.Port());
  char dirTemplate[] = "/tmp/gavrel-bench-XXXXXX";
  if (mkdtemp(dirTemplate) == nullptr) return {};
  const fs::path dir = dirTemplate;
  const std::string root = (dir / "root.pem").string();
  std::ofstream(root) << server.CaPem();
  const std::string config = (dir / "urls.conf").string();
  {
    std::ofstream out(config);
    for (int i = 0; i < count; ++i)
      out << "url = \"" << Address(i) << "\"\noutput = \"/dev/null\"\n";
  }
  std::vector<Took> curls, sessions, alones;
  for (int r = 0; r < rounds; ++r) {
    curls.push_back(TimeCurl({"curl", "-s", "--fail", "--noproxy", "*", "--cacert", root,
                              "--connect-to", route, "-K", config}));
    sessions.push_back(TimeEngine(count, root, route, true, kSize));
    if (withAlone) alones.push_back(TimeEngine(count, root, route, false, kSize));
  }
  fs::remove_all(dir);
  // Medians of wall and processor time, each on its own; -1 when a run failed.
  const auto median = [](const std::vector<Took>& runs) {
    if (runs.empty()) return Took{0, 0};
    std::vector<double> wall, cpu;
    for (const Took& t : runs) {
      if (t.wall < 0) return Took{};
      wall.push_back(t.wall);
      cpu.push_back(t.cpu);
    }
    return Took{Median(wall), Median(cpu)};
  };
  return {median(curls), median(sessions), median(alones)};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  if (argc > 3 && std::string(argv[3]) == "session") {
    // For a profiler: one batch through one session, nothing else.
    gavrel::testing::LoopbackServer server(gavrel::testing::LoopbackServer::Options{.tls = true});
    const PageKind kind = argc > 4 && std::string(argv[4]) == "undeclared" ? PageKind::kUndeclared
                                                                          : PageKind::kArticle;
    server.SetFallback([page = MakePage(kind, 200 * 1024)](
                           const gavrel::testing::Request&) {
      return gavrel::testing::Response::Html(page).KeepAlive();
    });
    const std::string route = "mp.weixin.qq.com:443:127.0.0.1:" + std::to_string(server.Port());
    const std::string root = "/tmp/gavrel-bench-root-" + std::to_string(getpid()) + ".pem";
    std::ofstream(root) << server.CaPem();
    for (int r = 0; r < rounds; ++r)
      std::printf("session batch: %.1f ms\n", TimeEngine(count, root, route, true, 200 * 1024).wall);
    fs::remove(root);
    return 0;
  }
  std::printf("%d GETs of a 200 KB page over TLS on loopback, %d rounds (medians; goal: "
              "WebSession wall ratio <= 1.30)\n", count, rounds);
  bool goalMet = true;
  for (PageKind kind : {PageKind::kArticle, PageKind::kDense, PageKind::kUndeclared}) {
    const bool withAlone = kind == PageKind::kArticle;
    Figures f = Measure(kind, rounds, count, withAlone);
    if (f.curl.wall < 0 || f.session.wall < 0 || f.alone.wall < 0) {
      std::fprintf(stderr, "a run failed; is the curl package installed?\n");
      return 1;
    }
    std::printf("%s                  wall (ratio)          client CPU (ratio)\n", Name(kind));
    const auto line = [&f](const char* what, const Took& t) {
      std::printf("  %-26s %8.1f ms (%.2f)   %8.1f ms (%.2f)\n", what, t.wall,
                  t.wall / f.curl.wall, t.cpu, t.cpu / f.curl.cpu);
    };
    line("curl, one process", f.curl);
    line("WebVisit, one WebSession", f.session);
    if (withAlone) line("WebVisit, no session", f.alone);
    if (kind == PageKind::kArticle) goalMet = f.session.wall <= 1.3 * f.curl.wall;
  }
  return goalMet ? 0 : 2;
}
