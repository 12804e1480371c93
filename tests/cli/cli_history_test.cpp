// The history and the watch list through gavrel-cli as a process: every
// run kept and listed, an interrupted run's records all kept, --skip-known
// counted on the server, two programs writing at once, and watch run over
// ten accounts with new articles, an Atom feed read by feedparser, a block
// and the back-off kept across runs under a test clock.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/csv_table.h"
#include "tests/support/run_program.h"
#include "tests/support/xlsx_read_back.h"

namespace gavrel::testing {
namespace {

constexpr long long kStart = 1800000000;  // the test clock's first reading

class CliHistoryTest : public CliTest {
 protected:
  // The program at a time of the test's choosing (seconds since 1970).
  CliRun RunAt(long long now, const std::vector<std::string>& args) {
    std::vector<std::string> env = Env();
    env.push_back("GAVREL_TEST_NOW=" + std::to_string(now));
    CliProcess process(WithNet(args), "", env);
    return process.Finish(kRunLimit);
  }

  std::vector<nlohmann::ordered_json> History(const std::vector<std::string>& filters = {}) {
    std::vector<std::string> args = {"history", "--json"};
    args.insert(args.end(), filters.begin(), filters.end());
    const CliRun r = RunAt(kStart + 999999, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadJsonLines(r.out);
  }
};

std::vector<std::string> Column(const std::vector<nlohmann::ordered_json>& rows, const char* name) {
  std::vector<std::string> values;
  for (const auto& row : rows) values.push_back(row[name]);
  return values;
}

TEST_F(CliHistoryTest, EveryRunIsKeptAndListedNewestFirst) {
  ASSERT_EQ(RunAt(kStart, {"article", "--json", Article("a"), Article("b")}).exitCode, 0);
  ASSERT_EQ(RunAt(kStart + 60, {"resolve", "--json", Article("c")}).exitCode, 0);
  ASSERT_EQ(RunAt(kStart + 120, {"article", "--no-history", Article("d")}).exitCode, 0);

  const auto all = History();
  EXPECT_EQ(Column(all, "input"), (std::vector<std::string>{Article("c"), Article("b"), Article("a")}))
      << "newest first; --no-history kept nothing";
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["tool"], "resolve");
  EXPECT_EQ(all[1]["checked_at"], "2027-01-15T08:00:00Z");
  EXPECT_EQ(all[1]["nickname"], "青柳杂货铺");
  EXPECT_EQ(all[1]["title"], "春日里的一碗阳春面");
  EXPECT_EQ(all[1]["permanent_link"], kArticleValues[11].second);

  struct Case {
    const char* name;
    std::vector<std::string> filters;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a tool", {"--tool", "article"}, {Article("b"), Article("a")}},
      {"since, days back from the clock", {"--since", "0d"}, {}},
      {"since a day", {"--since", "2027-01-15"}, {Article("c"), Article("b"), Article("a")}},
      {"an account", {"--account", "qingliu_zahuo", "--tool", "article"},
       {Article("b"), Article("a")}},
      {"a search", {"--search", "阳春面"}, {Article("b"), Article("a")}},
      {"a status", {"--status", "deleted,not_found"}, {}},
      {"a limit", {"--limit", "1"}, {Article("c")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Column(History(c.filters), "input"), c.want);
  }

  // Exported as CSV to a file, as a spreadsheet opens it.
  const std::string csv = (dir_.Path() / "history.csv").string();
  const CliRun r = RunAt(kStart + 999, {"history", "-o", csv});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = dir_.Read("history.csv");
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  const CsvTable table = ReadCsv(bytes.substr(3));
  EXPECT_EQ(table.error, "");
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.rows[0][0], "checked_at");
  EXPECT_EQ(table.rows[3][2], Article("a"));

  // And as a workbook, read back by a reader that is not ours: the time a
  // date cell, the values text.
  const std::string book = (dir_.Path() / "history.xlsx").string();
  const CliRun x = RunAt(kStart + 999, {"history", "-o", book});
  ASSERT_EQ(x.exitCode, 0) << x.err;
  std::string why;
  const auto read = ReadXlsxBack(book, &why);
  ASSERT_TRUE(read.has_value()) << why;
  const auto& rows = read->at("rows");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0]["value"], "checked_at");
  EXPECT_EQ(rows[2][0]["type"], "time");
  EXPECT_EQ(rows[2][6]["value"], "青柳杂货铺");
  EXPECT_EQ(rows[3][2]["type"], "text");
  EXPECT_EQ(rows[3][2]["value"], Article("a"));
  EXPECT_NE(RunAt(kStart + 999, {"history", "--xlsx", "-o", "-"}).exitCode, 0)
      << "a workbook is not written to standard output";
}

// Records that come fast are written to the history together; a run
// interrupted while some still wait for their group writes them before it
// ends, so the history holds every record the output holds.
TEST_F(CliHistoryTest, AnInterruptedRunKeepsEveryRecordItMade) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path != "/s/slow") return std::nullopt;
    Response r;
    r.neverAnswer = true;
    return r;
  });
  std::vector<std::string> args = {"article", "--json", "-o", (dir_.Path() / "run.jsonl").string()};
  std::vector<std::string> done;
  for (int i = 0; i < 12; ++i) done.push_back(Article("fast" + std::to_string(i)));
  args.insert(args.end(), done.begin(), done.end());
  args.push_back("https://mp.weixin.qq.com/s/slow");
  CliProcess process(WithNet(args), "", Env());
  // Bounded by the program's own time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  while (Hits("/s/slow") == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(Hits("/s/slow"), 1u);
  process.Signal(SIGINT);
  const CliRun r = process.Finish(kRunLimit);
  EXPECT_EQ(r.exitCode, 130) << r.err;

  std::vector<std::string> kept;
  for (const auto& row : History({"--status", "ok"})) kept.push_back(row["input"]);
  std::reverse(kept.begin(), kept.end());  // oldest first, as they were made
  EXPECT_EQ(kept, done);
}

TEST_F(CliHistoryTest, SkipKnownTakesRecentRecordsWithoutAsking) {
  ASSERT_EQ(RunAt(kStart, {"article", "--json", Article("a"), Article("b")}).exitCode, 0);
  EXPECT_EQ(Hits("/s/a"), 1u);

  const CliRun again =
      RunAt(kStart + 3 * 86400, {"article", "--json", "--skip-known", "7", Article("a"),
                                 Article("b"), Article("c")});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Hits("/s/a"), 1u) << "a known link is not asked for";
  EXPECT_EQ(Hits("/s/b"), 1u);
  EXPECT_EQ(Hits("/s/c"), 1u);
  const auto records = ReadJsonLines(again.out);
  ASSERT_EQ(records.size(), 3u);
  for (const auto& record : records) {
    EXPECT_EQ(record["status"], "ok");
    EXPECT_EQ(record["original_id"], "gh_7e3a91c0d5b2");
    EXPECT_EQ(record["permanent_link"], kArticleValues[11].second);
  }

  // Older than the days given: asked for again.
  const CliRun later = RunAt(kStart + 8 * 86400, {"article", "--json", "--skip-known", "7",
                                                  Article("a")});
  EXPECT_EQ(later.exitCode, 0) << later.err;
  EXPECT_EQ(Hits("/s/a"), 2u);

  // A failure on record is no reason to skip: it is asked for again.
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/gone") return Response::Html("<html>nothing here</html>", "utf-8");
    return std::nullopt;
  });
  ASSERT_EQ(RunAt(kStart, {"resolve", "--json", Article("gone")}).exitCode, 1);
  SetAnswer(nullptr);
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/gone") return Response::Raw("");  // the connection just closes
    return std::nullopt;
  });
  ASSERT_NE(RunAt(kStart + 10, {"resolve", "--json", "--retries", "0", Article("gone")}).exitCode, 0);
  const std::size_t before = Hits("/s/gone");
  RunAt(kStart + 20, {"resolve", "--json", "--retries", "0", "--skip-known", "1", Article("gone")});
  EXPECT_EQ(Hits("/s/gone"), before) << "the final not_found record stands; the network failure after it does not";

  EXPECT_EQ(RunAt(kStart, {"latest", "--skip-known", "1", "x"}).exitCode, 2);
}

TEST_F(CliHistoryTest, TwoProgramsKeepTheirHistoryAtOnce) {
  std::vector<std::string> first = {"article", "--json"}, second = {"resolve", "--json"};
  for (int i = 0; i < 12; ++i) {
    first.push_back(Article("one" + std::to_string(i)));
    second.push_back(Article("two" + std::to_string(i)));
  }
  CliProcess a(WithNet(first), "", Env());
  CliProcess b(WithNet(second), "", Env());
  EXPECT_EQ(a.Finish(kRunLimit).exitCode, 0);
  EXPECT_EQ(b.Finish(kRunLimit).exitCode, 0);
  const auto all = History();
  EXPECT_EQ(all.size(), 24u);
  EXPECT_EQ(History({"--tool", "article"}).size(), 12u);
  EXPECT_EQ(History({"--tool", "resolve"}).size(), 12u);
}

// Ten accounts on Sogou, each with a latest article whose version the test
// moves on; Sogou can be made to answer with its anti-spider page.
class WatchTest : public CliHistoryTest {
 protected:
  WatchTest() {
    SetAnswer([this](const Request& request) -> std::optional<Response> {
      std::lock_guard lock(mutex_);
      if (request.path == "/weixin") {
        ++searches_;
        if (blocked_) return Response::Html(ReadLookupFixture("sogou_antispider.html"), "utf-8");
        const std::size_t at = request.target.find("query=");
        const std::string account =
            request.target.substr(at + 6, request.target.find('&', at) - at - 6);
        std::string page = ReadLookupFixture("sogou_results.html");
        const std::string mark = "Zm9yX3Rlc3Rfb25seV8w";
        page.replace(page.find(mark), mark.size(),
                     account + "v" + std::to_string(version_[account]));
        return Response::Html(page, "utf-8");
      }
      const std::size_t sig = request.target.find("signature=acct");
      if (request.path == "/s" && sig != std::string::npos) {
        // signature=acct<N>v<V>: the article's mid says which and which version.
        const std::string which = request.target.substr(sig + 14, request.target.find('&', sig) - sig - 14);
        std::string page = articlePage_;
        std::string::size_type p;
        const std::string mid = "2247483650";
        while ((p = page.find(mid)) != std::string::npos) {
          page.replace(p, mid.size(), "9" + std::to_string(std::stoi(which.substr(0, which.find('v')))) +
                                          "0" + which.substr(which.find('v') + 1));
        }
        if (idPerAccount_) {
          const std::string id = "gh_7e3a91c0d5b2";
          page.replace(page.find(id), id.size(), "gh_acct" + which.substr(0, which.find('v')));
        }
        return Response::Html(page, "utf-8");
      }
      return std::nullopt;
    });
  }

  void Publish(const std::string& account) {
    std::lock_guard lock(mutex_);
    ++version_[account];
  }
  // Each account's article page names its own original ID, gh_<account>.
  void SetOriginalIdPerAccount() {
    std::lock_guard lock(mutex_);
    idPerAccount_ = true;
  }
  void Block(bool blocked) {
    std::lock_guard lock(mutex_);
    blocked_ = blocked;
  }
  int Searches() {
    std::lock_guard lock(mutex_);
    return searches_;
  }

  // feedparser's reading of the feed: bozo, then one line per entry.
  std::string ReadFeed(const std::string& path) {
    const ProgramRun run = RunProgram(
        "/usr/bin/python3",
        {"-c",
         "import sys, feedparser\n"
         "d = feedparser.parse(sys.argv[1])\n"
         "print('bozo' if d.bozo else 'ok', d.version, len(d.entries))\n"
         "for e in d.entries: print(e.id, e.author, e.title)\n",
         path},
        CurrentEnvironmentWithout({}));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> version_;
  bool blocked_ = false;
  bool idPerAccount_ = false;
  int searches_ = 0;
};

// One feed per account, named by its original ID, beside the feed of all.
TEST_F(WatchTest, FeedsPerAccount) {
  SetOriginalIdPerAccount();
  ASSERT_EQ(RunAt(kStart, {"watch", "add", "acct1", "acct2", "acct3"}).exitCode, 0);
  const std::filesystem::path dir = dir_.Path() / "feeds";
  const std::string all = (dir_.Path() / "all.xml").string();
  CliRun r = RunAt(kStart + 60, {"watch", "run", "--json", "--feed", all, "--feed-dir", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Publish("acct2");
  r = RunAt(kStart + 3600, {"watch", "run", "--json", "--feed", all, "--feed-dir", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  struct Want {
    const char* file;
    const char* reading;  // feedparser: well-formed, Atom 1.0, entries
  };
  const Want wants[] = {{"gh_acct1.xml", "ok atom10 1\n"},
                        {"gh_acct2.xml", "ok atom10 2\n"},
                        {"gh_acct3.xml", "ok atom10 1\n"}};
  for (const Want& want : wants) {
    SCOPED_TRACE(want.file);
    const std::string read = ReadFeed((dir / want.file).string());
    EXPECT_TRUE(read.starts_with(want.reading)) << read;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            3);
  EXPECT_TRUE(ReadFeed(all).starts_with("ok atom10 4\n"));
  EXPECT_EQ(Run({"watch", "list", "--feed-dir", dir.string()}).exitCode, 2);
}

TEST_F(WatchTest, NewArticlesAreReportedOnceAndBlocksBackOffAcrossRuns) {
  std::vector<std::string> add = {"watch", "add"};
  for (int i = 0; i < 10; ++i) add.push_back("acct" + std::to_string(i));
  ASSERT_EQ(RunAt(kStart, add).exitCode, 0);
  const std::string feed = (dir_.Path() / "feed.xml").string();

  // First check: every account's article is new.
  CliRun r = RunAt(kStart + 60, {"watch", "run", "--json", "--feed", feed});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadJsonLines(r.out).size(), 10u);
  EXPECT_EQ(Searches(), 10);
  std::string read = ReadFeed(feed);
  EXPECT_TRUE(read.starts_with("ok atom10 10\n")) << read;

  // Three publish; the next check reports exactly those three.
  for (const char* account : {"acct2", "acct5", "acct9"}) Publish(account);
  r = RunAt(kStart + 3600, {"watch", "run", "--json", "--feed", feed});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto fresh = ReadJsonLines(r.out);
  EXPECT_EQ(Column(fresh, "input"), (std::vector<std::string>{"acct2", "acct5", "acct9"}));
  for (const auto& row : fresh) {
    EXPECT_EQ(row["tool"], "watch");
    EXPECT_EQ(row["nickname"], "青柳杂货铺");
    EXPECT_NE(row["permanent_link"].get<std::string>().find("mid=9"), std::string::npos);
  }
  read = ReadFeed(feed);
  EXPECT_TRUE(read.starts_with("ok atom10 13\n")) << read;
  // Newest first: the last account checked (acct9, its first new version).
  const std::size_t firstEntry = read.find('\n') + 1;
  EXPECT_EQ(read.find("mid=9901&", firstEntry), read.find("mid=", firstEntry)) << read;
  EXPECT_EQ(History({"--tool", "watch"}).size(), 13u);

  // A check with nothing new reports nothing.
  r = RunAt(kStart + 7200, {"watch", "run", "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Searches(), 30);

  // Blocked: the run stops at the first search and backs off 15 minutes.
  Block(true);
  const long long blockedAt = kStart + 10800;
  r = RunAt(blockedAt, {"watch", "run", "--json"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(Searches(), 31) << "no search after the block";
  EXPECT_NE(r.err.find("15 min"), std::string::npos) << r.err;

  // During the back-off a run asks nothing.
  r = RunAt(blockedAt + 14 * 60, {"watch", "run", "--json"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(Searches(), 31);
  EXPECT_NE(r.err.find("Nothing was asked"), std::string::npos) << r.err;

  // After it, still blocked: the wait doubles.
  r = RunAt(blockedAt + 15 * 60, {"watch", "run", "--json"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(Searches(), 32);
  EXPECT_NE(r.err.find("30 min"), std::string::npos) << r.err;
  r = RunAt(blockedAt + 15 * 60 + 29 * 60, {"watch", "run"});
  EXPECT_EQ(Searches(), 32) << "the doubled wait is kept across runs";

  // Sogou answers again: the check goes through and the back-off ends.
  Block(false);
  Publish("acct0");
  r = RunAt(blockedAt + 15 * 60 + 30 * 60, {"watch", "run", "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Column(ReadJsonLines(r.out), "input"), std::vector<std::string>{"acct0"});
  EXPECT_EQ(Searches(), 42);
  Block(true);
  r = RunAt(blockedAt + 15 * 60 + 31 * 60, {"watch", "run"});
  EXPECT_NE(r.err.find("15 min"), std::string::npos) << "a new block starts over: " << r.err;
}

TEST_F(WatchTest, ListAddAndRemove) {
  ASSERT_EQ(RunAt(kStart, {"watch", "add", "acct1", "青柳杂货铺", "ACCT1"}).exitCode, 0);
  ASSERT_EQ(RunAt(kStart, {"watch", "remove", "acct1", "nobody"}).exitCode, 0);
  const CliRun list = RunAt(kStart, {"watch", "list", "--json"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  const auto rows = ReadJsonLines(list.out);
  EXPECT_EQ(Column(rows, "account"), std::vector<std::string>{"青柳杂货铺"});
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case usage[] = {
      {"no verb", {"watch"}},
      {"unknown verb", {"watch", "frob"}},
      {"add without names", {"watch", "add"}},
      {"--feed outside run", {"watch", "list", "--feed", "x.xml"}},
      {"history option on watch", {"watch", "run", "--search", "x"}},
      {"words after history", {"history", "青柳"}},
      {"a bad --since", {"history", "--since", "yesterday"}},
  };
  for (const auto& c : usage) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunAt(kStart, c.args).exitCode, 2);
  }
}

}  // namespace
}  // namespace gavrel::testing
