// Benchmark (not a test): gavrel-cli article with --interval 0 over 1,000
// article pages of 200 KB from a TLS server on 127.0.0.1, against curl
// fetching the same 1,000 addresses in one process (curl keeps its
// connection). Both run as processes, alternately, a few rounds; the best
// wall time of each is compared (goal: gavrel-cli at most 1.8 times curl).
// gavrel-cli runs as a user's run does, keeping its lookup history, into a
// throwaway data folder (XDG_DATA_HOME) rather than the user's own;
// GAVREL_BENCH_NO_HISTORY=1 runs it with --no-history, to show what the
// history's recording adds.
// For scale, the engine alone is timed too: the same addresses through
// WebVisit with one WebSession, in this process, without reading the pages.
// Peak memory (ru_maxrss) of gavrel-cli is shown for 100 and for 1,000
// pages: records are streamed out, so it should stay flat.
// Run: build/tests/cli/cli_batch_benchmark [pages] [rounds]
// To profile gavrel-cli over this server, put the profiler's command line in
// GAVREL_BENCH_CLI_PREFIX (words split at spaces), e.g.
// "valgrind --tool=callgrind --callgrind-out-file=/tmp/cg.%p".
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/http.h"
#include "tests/cli/cli_process.h"
#include "tests/lookups/article_fixture.h"
#include "tests/support/loopback_server.h"

extern char** environ;

namespace {

using namespace gavrel::testing;

struct Outcome {
  double seconds = 0;
  long peakKb = 0;
  double cpu = 0;  // user + system seconds
  int status = -1;
};

Outcome Spawn(std::vector<std::string> argv) {
  std::vector<char*> p;
  for (auto& a : argv) p.push_back(a.data());
  p.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Outcome o;
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  if (posix_spawnp(&pid, p[0], &actions, nullptr, p.data(), environ) != 0) return o;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.peakKb = usage.ru_maxrss;
  o.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

  const std::string page = GrownArticlePage(200 * 1024);
  LoopbackServer server(LoopbackServer::Options{.tls = true});
  server.SetFallback([&page](const Request&) { return Response::Html(page, "utf-8").KeepAlive(); });
  TempDir dir;
  const std::string ca = dir.Write("root.pem", server.CaPem());
  ::setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
  const std::string route = "mp.weixin.qq.com:443:127.0.0.1:" + std::to_string(server.Port());

  auto listOf = [&](int n) {
    std::string list, config;
    for (int i = 0; i < n; ++i) {
      const std::string url = "https://mp.weixin.qq.com/s/bench" + std::to_string(i);
      list += url + "\n";
      config += "url = \"" + url + "\"\noutput = \"/dev/null\"\n";
    }
    return std::make_pair(dir.Write("list" + std::to_string(n) + ".txt", list),
                          dir.Write("curl" + std::to_string(n) + ".cfg", config));
  };
  const auto [list, config] = listOf(pages);
  const auto [smallList, smallConfig] = listOf(std::max(1, pages / 10));

  std::vector<std::string> prefix;
  if (const char* words = std::getenv("GAVREL_BENCH_CLI_PREFIX")) {
    std::string word;
    for (const char* c = words;; ++c) {
      if (*c == ' ' || *c == '\0') {
        if (!word.empty()) prefix.push_back(word);
        word.clear();
        if (*c == '\0') break;
      } else {
        word += *c;
      }
    }
  }
  auto cli = [&](const std::string& inputs) {
    std::vector<std::string> argv = prefix;
    argv.insert(argv.end(), {GAVREL_CLI_PATH, "article", "-q", "--json", "--interval", "0", "--cacert", ca,
                  "--connect-to", route, "-i", inputs, "-o", "/dev/null"});
    if (std::getenv("GAVREL_BENCH_NO_HISTORY") != nullptr) argv.push_back("--no-history");
    return Spawn(argv);
  };
  auto curl = [&](const std::string& cfg) {
    return Spawn({"curl", "-s", "-S", "--cacert", ca, "--connect-to", route, "-K", cfg});
  };

  auto engine = [&] {
    gavrel::WebSession session;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pages; ++i) {
      gavrel::WebVisitArgs call{.url = "https://mp.weixin.qq.com/s/bench" + std::to_string(i)};
      call.caCertFile = ca;
      call.connectTo = {route};
      call.session = &session;
      if (gavrel::WebVisit(call).empty()) return -1.0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

  double bestCli = 1e300, bestCurl = 1e300, bestEngine = 1e300;
  long peakCli = 0;
  for (int r = 0; r < rounds; ++r) {
    const Outcome c = curl(config);
    const Outcome g = cli(list);
    if (c.status != 0 || g.status != 0) {
      std::fprintf(stderr, "a run failed: curl %d, gavrel-cli %d\n", c.status, g.status);
      return 2;
    }
    std::printf("round %d: curl %.2f s (cpu %.2f s), gavrel-cli %.2f s (cpu %.2f s, peak %ld KB)\n",
                r + 1, c.seconds, c.cpu, g.seconds, g.cpu, g.peakKb);
    const double e = engine();
    std::printf("         WebVisit with a session, in process: %.2f s\n", e);
    if (e > 0) bestEngine = std::min(bestEngine, e);
    bestCurl = std::min(bestCurl, c.seconds);
    bestCli = std::min(bestCli, g.seconds);
    peakCli = std::max(peakCli, g.peakKb);
  }
  const Outcome small = cli(smallList);
  const double ratio = bestCli / bestCurl;
  std::printf("%d pages of %zu bytes over TLS on 127.0.0.1\n", pages, page.size());
  std::printf("curl (one process):  best %.2f s\n", bestCurl);
  std::printf("WebVisit + session:  best %.2f s (ratio to curl %.3f)\n", bestEngine,
              bestEngine / bestCurl);
  std::printf("gavrel-cli:          best %.2f s\n", bestCli);
  std::printf("ratio: %.3f (goal 1.8) %s\n", ratio, ratio <= 1.8 ? "ok" : "OVER");
  std::printf("gavrel-cli peak memory: %ld KB for %d pages, %ld KB for %d pages\n", small.peakKb,
              std::max(1, pages / 10), peakCli, pages);
  std::printf("server: %zu connections for all runs\n", server.ConnectionCount());
  return ratio <= 1.8 ? 0 : 1;
}
