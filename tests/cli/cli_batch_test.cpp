// Batches through gavrel-cli as a process: duplicates, a block in the middle
// and --resume after it, pacing measured on the server, Ctrl+C, and the exit
// status of each ending.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/csv_table.h"
#include "tests/support/tunnel_proxy.h"

namespace gavrel::testing {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// input and status of each record of a file in one of the three formats.
std::vector<std::pair<std::string, std::string>> InputsAndStatuses(const std::string& format,
                                                                   const std::string& text) {
  std::vector<std::pair<std::string, std::string>> got;
  if (format == "--json") {
    for (const auto& r : ReadJsonLines(text)) got.emplace_back(r["input"], r["status"]);
    return got;
  }
  std::vector<std::vector<std::string>> rows;
  if (format == "--csv") {
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
    const CsvTable csv = ReadCsv(text.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0));
    EXPECT_EQ(csv.error, "");
    rows = csv.rows;
  } else {
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end - start);
      rows.push_back({line.substr(0, line.find('\t')),
                      line.substr(line.find('\t') + 1,
                                  line.find('\t', line.find('\t') + 1) - line.find('\t') - 1)});
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  EXPECT_FALSE(rows.empty());
  EXPECT_EQ(rows.empty() ? "" : rows[0][0], "input") << "one header, at the top";
  for (std::size_t i = 1; i < rows.size(); ++i) got.emplace_back(rows[i][0], rows[i][1]);
  return got;
}

TEST_F(CliTest, DuplicatesAreFetchedOnceAndEachKeepsItsRecord) {
  const std::string list = dir_.Write(
      "links.txt", Lines({Article("a"), Article("b") + " " + Article("a"), "chat text",
                          Article("c") + "\t" + Article("b")}));
  const CliRun r = Run({"article", "--json", "-i", list});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto records = ReadJsonLines(r.out);
  const std::vector<std::string> want = {Article("a"), Article("b"), Article("a"), Article("c"),
                                         Article("b")};
  ASSERT_EQ(records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(records[i]["input"], want[i]);
    EXPECT_EQ(records[i]["original_id"], "gh_7e3a91c0d5b2");
  }
  EXPECT_EQ(Hits("/s/a"), 1u);
  EXPECT_EQ(Hits("/s/b"), 1u);
  EXPECT_EQ(Hits("/s/c"), 1u);
  // One session for the batch: the three pages came over one connection.
  EXPECT_EQ(tls_.ConnectionCount(), 1u);
}

// The fourth of six inputs meets the verification wall once. The batch
// stops there with every record so far written; a resumed run fetches the
// rest and the blocked one again, and nothing that was done twice.
TEST_F(CliTest, BlockStopsTheBatchAndResumeFetchesNothingTwice) {
  for (const std::string format : {"--csv", "--tsv", "--json"}) {
    SCOPED_TRACE(format);
    const std::string tag = format.substr(2);
    std::vector<std::string> inputs;
    for (int i = 1; i <= 6; ++i) inputs.push_back(Article(tag + std::to_string(i)));
    const std::string list = dir_.Write(tag + ".txt", Lines(inputs));
    const std::string out = (dir_.Path() / ("out." + tag)).string();
    const std::string blocked = "/s/" + tag + "4";
    auto walled = std::make_shared<std::atomic<bool>>(false);
    SetAnswer([blocked, walled](const Request& request) -> std::optional<Response> {
      if (request.path == blocked && !walled->exchange(true)) {
        return Response::Redirect(std::string(kWallPath) + "?target_url=x");
      }
      return std::nullopt;
    });

    const CliRun first = Run({"article", format, "-i", list, "-o", out});
    EXPECT_EQ(first.exitCode, 3) << first.err;
    EXPECT_NE(first.err.find("verification_wall"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("3 of 6 inputs"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("--resume"), std::string::npos) << first.err;
    auto records = InputsAndStatuses(format, dir_.Read("out." + tag));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3], std::make_pair(inputs[3], std::string("verification_wall")));
    EXPECT_EQ(Hits("/s/" + tag + "5"), 0u);

    // The resumed file holds one record per input, in input order: the
    // blocked row is replaced, not left beside the new one.
    const CliRun second = Run({"article", format, "-i", list, "-o", out, "--resume"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    records = InputsAndStatuses(format, dir_.Read("out." + tag));
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(records[i], std::make_pair(inputs[i], std::string("ok")));
    EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(Hits("/s/" + tag + std::to_string(i)), i == 4 ? 2u : 1u) << i;
    }

    // Once all is done, a third run fetches nothing and writes nothing.
    const std::string before = dir_.Read("out." + tag);
    const std::size_t hits = AllHits();
    const CliRun third = Run({"article", format, "-i", list, "-o", out, "--resume"});
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(AllHits(), hits);
    EXPECT_EQ(dir_.Read("out." + tag), before);
  }
}

// Duplicates around a block: the resumed run fetches each input once more
// at most, and the file ends with one record per line of the list.
TEST_F(CliTest, ResumeGivesALaterDuplicateTheRecordOnFile) {
  auto walled = std::make_shared<std::atomic<bool>>(false);
  SetAnswer([walled](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/dw" && !walled->exchange(true)) return Response::Redirect(kWallPath);
    return std::nullopt;
  });
  const std::string list =
      dir_.Write("dups.txt", Lines({Article("da"), Article("dw"), Article("da"), Article("dw")}));
  const std::string out = (dir_.Path() / "dups.csv").string();
  EXPECT_EQ(Run({"article", "-i", list, "-o", out}).exitCode, 3);
  const CliRun r = Run({"article", "-i", list, "-o", out, "--resume"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto records = InputsAndStatuses("--csv", dir_.Read("dups.csv"));
  const std::vector<std::pair<std::string, std::string>> want = {
      {Article("da"), "ok"}, {Article("dw"), "ok"}, {Article("da"), "ok"}, {Article("dw"), "ok"}};
  EXPECT_EQ(records, want);
  EXPECT_EQ(Hits("/s/da"), 1u);
  EXPECT_EQ(Hits("/s/dw"), 2u);
  // A copy carries every value of its first occurrence's record.
  const CsvTable csv = ReadCsv(dir_.Read("dups.csv").substr(3));
  ASSERT_EQ(csv.rows.size(), 5u);
  EXPECT_EQ(csv.rows[3], csv.rows[1]);
  EXPECT_EQ(csv.rows[4], csv.rows[2]);
}

// A file whose last record broke off (as at a power loss) is cut back to its
// last whole record, and that input is fetched again.
TEST_F(CliTest, ResumeCutsABrokenLastRecordAndRedoesIt) {
  struct Case {
    const char* format;
    const char* file;
    std::string content;
  };
  const std::string header = "input,status,original_id,wechat_number,nickname,title,summary,"
                             "publish_time,publish_time_iso,biz,mid,idx,sn,item_show_type,"
                             "permanent_link,detail\r\n";
  const Case cases[] = {
      {"--csv", "cut.csv",
       "\xEF\xBB\xBF" + header + Article("k1") + ",ok,,,,,,,,,,,,,,\r\n" + Article("k2") +
           ",ok,\"gh_1,\r\n half"},
      {"--json", "cut.jsonl",
       "{\"input\":\"" + Article("j1") + "\",\"status\":\"ok\"}\n{\"input\":\"" + Article("j2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string out = dir_.Write(c.file, c.content);
    const std::string first = c.format == std::string("--csv") ? "k1" : "j1";
    const std::string second = c.format == std::string("--csv") ? "k2" : "j2";
    const CliRun r = Run({"article", c.format, "-o", out, "--resume", Article(first),
                          Article(second)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Hits("/s/" + first), 0u);
    EXPECT_EQ(Hits("/s/" + second), 1u);
    const auto records = InputsAndStatuses(c.format, dir_.Read(c.file));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], std::make_pair(Article(second), std::string("ok")));
  }
}

TEST_F(CliTest, ResumeRefusesAFileItDidNotWrite) {
  struct Case {
    const char* name;
    std::vector<std::string> format;
    std::string content;
  };
  const Case cases[] = {
      {"CSV of another command", {"--csv"}, "input,status,permanent_link,detail\r\n"},
      {"JSON that is no record", {"--json"}, "[1,2]\n"},
      {"CSV read as TSV", {"--tsv"}, "input,status\n"},
      {"a table", {}, "some notes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir_.Write("foreign.txt", c.content);
    std::vector<std::string> args = {"article", "-o", out, "--resume", Article("f")};
    args.insert(args.end(), c.format.begin(), c.format.end());
    const CliRun r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("cannot resume"), std::string::npos) << r.err;
    EXPECT_EQ(dir_.Read("foreign.txt"), c.content);
    EXPECT_EQ(Hits("/s/f"), 0u);
  }
}

// Requests to one host come at least --interval apart, as the server sees
// them; the figure is a lower bound, not a limit on time taken.
TEST_F(CliTest, PacingKeepsRequestsToOneHostApart) {
  constexpr double kInterval = 0.2;
  const CliRun r = Run({"article", "--json", "--interval", std::to_string(kInterval),
                        Article("p1"), Article("p2"), Article("p3"), Article("p4")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::chrono::steady_clock::time_point> times;
  for (int i = 1; i <= 4; ++i) {
    const auto a = Arrivals("/s/p" + std::to_string(i));
    ASSERT_EQ(a.size(), 1u);
    times.push_back(a[0]);
  }
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(std::chrono::duration<double>(times[i] - times[i - 1]).count(), kInterval) << i;
  }
}

// Ctrl+C (or a termination request) while a page is on its way: the record
// done is written, the one at hand says cancelled, and the exit status is
// 130.
// A network outage in the middle of a batch: the failed inputs get records
// that say so, the exit status is 1 and the summary points at --resume,
// which fetches just those again and leaves one record per input.
TEST_F(CliTest, NetworkOutageIsCaughtUpByResume) {
  auto down = std::make_shared<std::atomic<bool>>(true);
  SetAnswer([down](const Request& request) -> std::optional<Response> {
    if ((request.path == "/s/o3" || request.path == "/s/o4") && down->load()) {
      return Response::Raw("");  // the connection drops before any answer
    }
    return std::nullopt;
  });
  std::vector<std::string> inputs;
  for (int i = 1; i <= 5; ++i) inputs.push_back(Article("o" + std::to_string(i)));
  const std::string list = dir_.Write("outage.txt", Lines(inputs));
  const std::string out = (dir_.Path() / "outage.csv").string();

  const CliRun first = Run({"article", "--retries", "0", "-i", list, "-o", out});
  EXPECT_EQ(first.exitCode, 1) << first.err;
  EXPECT_NE(first.err.find("--resume"), std::string::npos) << first.err;
  auto records = InputsAndStatuses("--csv", dir_.Read("outage.csv"));
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[2].second, "network_failure");
  EXPECT_EQ(records[3].second, "network_failure");
  EXPECT_EQ(records[4].second, "ok");

  std::vector<std::size_t> before;
  for (int i = 1; i <= 5; ++i) before.push_back(Hits("/s/o" + std::to_string(i)));
  down->store(false);
  const CliRun second = Run({"article", "-i", list, "-o", out, "--resume"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  records = InputsAndStatuses("--csv", dir_.Read("outage.csv"));
  ASSERT_EQ(records.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(records[i], std::make_pair(inputs[i], std::string("ok")));
  // Only the two that failed were asked for again, once each.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Hits("/s/o" + std::to_string(i)) - before[i - 1], i == 3 || i == 4 ? 1u : 0u) << i;
  }
}

// --wait-on-block waits instead of stopping, says on standard error when it
// tries again, and asks for the same input after each wait (the waits here
// capped short by --max-wait).
TEST_F(CliTest, WaitOnBlockWaitsAndGoesOn) {
  auto blocks = std::make_shared<std::atomic<int>>(2);
  SetAnswer([blocks](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/b2" && blocks->fetch_sub(1) > 0) return Response::Redirect(kWallPath);
    return std::nullopt;
  });
  const CliRun r = Run({"article", "--json", "--wait-on-block", "--max-wait", "0.2",
                        Article("b1"), Article("b2"), Article("b3")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto records = InputsAndStatuses("--json", r.out);
  ASSERT_EQ(records.size(), 3u);
  for (const auto& record : records) EXPECT_EQ(record.second, "ok");
  EXPECT_EQ(Hits("/s/b2"), 3u);
  std::size_t lines = 0;
  for (std::size_t at = r.err.find("trying again at"); at != std::string::npos;
       at = r.err.find("trying again at", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u) << r.err;
  EXPECT_NE(r.err.find("verification_wall"), std::string::npos) << r.err;
}

// SIGINT exits 130 and SIGTERM 143, as shells report a death by them.
TEST_F(CliTest, InterruptWritesWhatIsDoneAndExitsBySignal) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string slow = "/s/slow" + std::to_string(signal);
    SetAnswer([slow](const Request& request) -> std::optional<Response> {
      if (request.path != slow) return std::nullopt;
      Response r;
      r.neverAnswer = true;
      return r;
    });
    const std::string out = (dir_.Path() / ("int" + std::to_string(signal) + ".jsonl")).string();
    CliProcess process(
        WithNet({"article", "-o", out, Article("i1"), "https://mp.weixin.qq.com" + slow,
                 Article("i3")}),
        "", Env());
    // Wait (bounded by the program's own time-out) until the slow page is asked for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    while (Hits(slow) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Hits(slow), 1u);
    process.Signal(signal);
    const CliRun r = process.Finish(kRunLimit);
    EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
    EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 of 3 inputs are not done"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--resume"), std::string::npos) << r.err;
    const auto records = InputsAndStatuses("--json", dir_.Read(out.substr(out.rfind('/') + 1)));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].second, "ok");
    EXPECT_EQ(records[1].second, "cancelled");
    EXPECT_EQ(Hits("/s/i3"), 0u);
  }
}

TEST_F(CliTest, ExitStatusSaysHowTheBatchEnded) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/gone") {
      return Response::Html("<h2 class=\"weui-msg__title warn\">该内容已被发布者删除</h2>", "utf-8");
    }
    if (request.path == "/s/wall") return Response::Redirect(kWallPath);
    return std::nullopt;
  });
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int want;
  };
  const Case cases[] = {
      {"every input ok", {"article", Article("ok1"), Article("ok2")}, 0},
      {"one input failed", {"article", Article("ok1"), Article("gone")}, 1},
      {"stopped by a block", {"article", Article("ok1"), Article("wall"), Article("ok2")}, 3},
      {"usage error", {"article", "--interval", "soon", Article("ok1")}, 2},
      {"output cannot be written", {"article", "-o", "/dev/full", Article("ok1")}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.want) << r.err;
  }
}

// Every proxy form curl takes, through a real tunnelling proxy and a real
// SOCKS5 proxy on loopback; the environment's proxies when no --proxy is
// given; NO_PROXY and --noproxy going around them.
TEST_F(CliTest, ProxiesAsCurlTakesThem) {
  TunnelProxy http(tls_.Port());
  TunnelProxy socks(tls_.Port(), TunnelProxy::Kind::kSocks5);
  const std::string h = "127.0.0.1:" + std::to_string(http.Port());
  const std::string s = "127.0.0.1:" + std::to_string(socks.Port());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int httpTunnels, socksTunnels;
  };
  const Case cases[] = {
      {"host:port", {"--proxy", h}, {}, 1, 0},
      {"http://", {"--proxy", "http://" + h}, {}, 1, 0},
      {"user and password", {"--proxy", "http://gavrel:secret@" + h}, {}, 1, 0},
      {"socks5://", {"--proxy", "socks5://" + s}, {}, 0, 1},
      {"socks5h://", {"--proxy", "SOCKS5H://" + s}, {}, 0, 1},
      {"https_proxy", {}, {"https_proxy=http://" + h}, 1, 0},
      {"ALL_PROXY", {}, {"ALL_PROXY=socks5h://" + s}, 0, 1},
      {"NO_PROXY", {}, {"https_proxy=http://" + h, "NO_PROXY=mp.weixin.qq.com"}, 0, 0},
      {"--noproxy", {"--proxy", "socks5://" + s, "--noproxy", "mp.weixin.qq.com"}, {}, 0, 0},
      {"--proxy wins over the environment", {"--proxy", "socks5h://" + s},
       {"https_proxy=http://" + h}, 0, 1},
  };
  int row = 0;
  int httpBefore = 0, socksBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"article", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string id = "proxied" + std::to_string(++row);
    args.push_back(Article(id));
    std::vector<std::string> env = Env();
    env.insert(env.end(), c.env.begin(), c.env.end());
    CliProcess process(WithNet(args), "", env);
    const CliRun r = process.Finish(kRunLimit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Hits("/s/" + id), 1u);
    EXPECT_EQ(http.TunnelCount() - httpBefore, c.httpTunnels);
    EXPECT_EQ(socks.TunnelCount() - socksBefore, c.socksTunnels);
    httpBefore = http.TunnelCount();
    socksBefore = socks.TunnelCount();
    if (std::string(c.name) == "user and password") {
      // "gavrel:secret" in Basic authentication.
      EXPECT_NE(http.LastRequest().find("Proxy-Authorization: Basic Z2F2cmVsOnNlY3JldA=="),
                std::string::npos)
          << http.LastRequest();
    }
  }
}

// curl's network options reach the wire: a proxy that tunnels to the TLS
// server (no --connect-to), the User-Agent, and the time-out of each wait.
TEST_F(CliTest, NetworkOptionsTakeEffect) {
  TunnelProxy proxy(tls_.Port());
  CliProcess viaProxy({"article", "--json", "--interval", "0", "--timeout",
                       std::to_string(kTimeoutSeconds), "--cacert", caFile_, "--proxy",
                       "127.0.0.1:" + std::to_string(proxy.Port()), "--user-agent",
                       "gavrel-test/1.0", Article("viaproxy")},
                      "", Env());
  const CliRun r = viaProxy.Finish(kRunLimit);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(proxy.TunnelCount(), 1);
  const auto requests = tls_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Host"), "mp.weixin.qq.com");
  EXPECT_EQ(requests[0].Header("User-Agent"), "gavrel-test/1.0");

  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path != "/s/silent") return std::nullopt;
    Response silent;
    silent.neverAnswer = true;
    return silent;
  });
  // A one-second time-out, and the run bounded by a multiple of it.
  std::vector<std::string> args = WithNet({"article", "--json", Article("silent")});
  args.insert(args.end(), {"--timeout", "1"});
  CliProcess timed(args, "", Env());
  const CliRun t = timed.Finish(std::chrono::seconds(30));
  EXPECT_FALSE(t.killedForTime);
  EXPECT_EQ(t.exitCode, 1) << t.err;
  const auto records = ReadJsonLines(t.out);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["status"], "network_failure");
  EXPECT_NE(records[0]["detail"].get<std::string>().find("timed out"), std::string::npos)
      << records[0]["detail"];
}

TEST_F(CliTest, NetworkFailureRecordCarriesTheEnginesWords) {
  const std::string unused = std::to_string(UnusedLoopbackPort());
  CliProcess process({"article", "--json", "--interval", "0", "--timeout",
                      std::to_string(kTimeoutSeconds), "--connect-to",
                      "mp.weixin.qq.com:443:127.0.0.1:" + unused, Article("n")},
                     "", Env());
  const CliRun r = process.Finish(kRunLimit);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const auto records = ReadJsonLines(r.out);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["status"], "network_failure");
  EXPECT_NE(records[0]["detail"].get<std::string>().find("onnect"), std::string::npos)
      << records[0]["detail"];
}

}  // namespace
}  // namespace gavrel::testing
