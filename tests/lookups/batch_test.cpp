// The batch engine end to end: the short-link tool over many inputs against
// a TLS server on 127.0.0.1 standing in for mp.weixin.qq.com, reached the
// way a user's --connect-to route and --cacert reach it. Order, duplicates,
// pacing measured on the server, retries, blocks, cancels and an earlier
// run's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lookups/batch.h"
#include "lookups/lookups.h"
#include "tests/lookups/article_fixture.h"
#include "tests/pages/page_fixtures.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "tests/text/pasted_addresses.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using testing::LoopbackServer;
using testing::PageFixtureUtf8;
using testing::Request;
using testing::Response;
using Clock = std::chrono::steady_clock;

const std::string kHost = "https://mp.weixin.qq.com";
const std::string kTodayPermanent =
    "https://mp.weixin.qq.com/s?__biz=MzIyNjMxOTY0NA==&mid=2247504179&idx=1"
    "&sn=52c2c5acc9ff4567b10d1408a333693c";
const std::string kWallPage =
    "<html><head><meta charset=\"utf-8\"></head><body><p>当前环境异常，完成验证后即可继续访问。"
    "</p><a>去验证</a></body></html>";
const std::string kTooFrequentPage =
    "<html><head><meta charset=\"utf-8\"></head><body><p>你的访问过于频繁，需要从微信打开验证身份，"
    "是否需要继续访问当前页面？</p><a>验证身份</a></body></html>";

std::string Link(const std::string& name) { return kHost + "/s/" + name; }

// The server answers /s/<name> with today's article, except where a test
// scripts a path: a list of answers given in turn (the last one stays).
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    caFile_ = std::filesystem::temp_directory_path() /
              ("gavrel-batch-ca-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pem");
    std::ofstream(caFile_) << server_.CaPem();
    server_.SetFallback([this](const Request& request) {
      std::lock_guard lock(mutex_);
      arrivals_.push_back({request.path, Clock::now()});
      auto it = scripted_.find(request.path);
      if (it != scripted_.end() && !it->second.empty()) {
        Response r = it->second.front();
        if (it->second.size() > 1) it->second.erase(it->second.begin());
        return r;
      }
      return Response::Html(today_);
    });
    options_.tool = BatchTool::kResolve;
    options_.intervalSeconds = 0;
    options_.retryPauseSeconds = 0.01;
    options_.fetch.timeoutSeconds = kTimeoutSeconds;
    options_.fetch.caCertFile = caFile_.string();
    options_.fetch.connectTo = {"mp.weixin.qq.com:443:127.0.0.1:" + std::to_string(server_.Port())};
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(caFile_, ec);
  }

  void Script(const std::string& path, std::vector<Response> answers) {
    std::lock_guard lock(mutex_);
    scripted_[path] = std::move(answers);
  }
  std::size_t Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& a : arrivals_) n += a.path == path ? 1 : 0;
    return n;
  }
  std::vector<Clock::time_point> Arrivals() {
    std::lock_guard lock(mutex_);
    std::vector<Clock::time_point> times;
    for (const auto& a : arrivals_) times.push_back(a.at);
    return times;
  }

  struct Ran {
    BatchSummary summary;
    std::vector<BatchRecord> records;
    std::vector<std::size_t> requestsAtRecord;  // requests the server had seen at each record
    std::vector<BatchProgress> progress;  // record pointers cleared
  };
  Ran RunOver(const std::vector<std::string>& inputs, const std::atomic<bool>& cancel) {
    Ran ran;
    BatchCallbacks callbacks;
    callbacks.onRecord = [&](const BatchRecord& r) {
      ran.records.push_back(r);
      ran.requestsAtRecord.push_back(server_.RequestCount());
      return true;
    };
    callbacks.onProgress = [&](const BatchProgress& p) {
      ran.progress.push_back(p);
      ran.progress.back().record = nullptr;
    };
    ran.summary = RunBatch(inputs, options_, callbacks, cancel);
    return ran;
  }
  Ran RunOver(const std::vector<std::string>& inputs) {
    const std::atomic<bool> never{false};
    return RunOver(inputs, never);
  }

  static constexpr int kTimeoutSeconds = 20;
  LoopbackServer server_{LoopbackServer::Options{.tls = true}};
  std::filesystem::path caFile_;
  BatchOptions options_;
  const std::string today_ = PageFixtureUtf8("today_article.html");

 private:
  struct Arrival {
    std::string path;
    Clock::time_point at;
  };
  std::mutex mutex_;
  std::vector<Arrival> arrivals_;
  std::map<std::string, std::vector<Response>> scripted_;
};

TEST_F(BatchTest, RecordsComeInInputOrderAndDuplicatesAreFetchedOnce) {
  const std::vector<std::string> inputs = {Link("a"), Link("b"), Link("a"), Link("c"), Link("b")};
  const Ran ran = RunOver(inputs);
  ASSERT_EQ(ran.records.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ran.records[i].input, inputs[i]);
    EXPECT_EQ(ran.records[i].index, i);
    EXPECT_EQ(ran.records[i].status, LookupStatus::kOk);
    EXPECT_EQ(ran.records[i].values.at(0), kTodayPermanent);
    EXPECT_EQ(ran.records[i].repeated, i == 2 || i == 4);
  }
  EXPECT_EQ(Hits("/s/a"), 1u);
  EXPECT_EQ(Hits("/s/b"), 1u);
  // Each record is handed out before the next input is asked for.
  EXPECT_EQ(ran.requestsAtRecord, (std::vector<std::size_t>{1, 2, 2, 3, 3}));
  EXPECT_EQ(ran.summary.fetched, 3u);
  EXPECT_EQ(ran.summary.ok, 5u);
  EXPECT_TRUE(ran.summary.AllOk());
  EXPECT_EQ(ran.summary.NotDone(), 0u);
  // Progress after each record: done/total, and an estimate once one fetch
  // has ended (nothing left at the end).
  std::vector<std::size_t> done;
  for (const BatchProgress& p : ran.progress) {
    if (p.kind != BatchProgress::Kind::kRecord) continue;
    done.push_back(p.done);
    EXPECT_EQ(p.total, 5u);
    ASSERT_TRUE(p.secondsLeft.has_value());
  }
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ran.progress.back().secondsLeft.value_or(-1), 0.0);
}

// The gap the server sees between two requests is at least the interval,
// and the engine says how long it waits before each.
TEST_F(BatchTest, PacingKeepsRequestsToOneHostApart) {
  options_.intervalSeconds = 0.3;
  const Ran ran = RunOver({Link("p1"), Link("p2"), Link("p3")});
  ASSERT_EQ(ran.records.size(), 3u);
  const auto times = Arrivals();
  ASSERT_EQ(times.size(), 3u);
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(std::chrono::duration<double>(times[i] - times[i - 1]).count(), 0.3) << i;
  }
  std::size_t waits = 0;
  for (const BatchProgress& p : ran.progress) {
    if (p.kind != BatchProgress::Kind::kPacing) continue;
    ++waits;
    EXPECT_GT(p.waitSeconds, 0.0);
    EXPECT_LE(p.waitSeconds, 0.3 * 1.2 + 0.01);
  }
  EXPECT_EQ(waits, 2u);
}

// A network failure is tried again up to `retries` times; an input that
// still fails gets a transient record naming the kind of failure.
TEST_F(BatchTest, NetworkFailuresAreRetriedThenReportedByKind) {
  struct Case {
    const char* name;
    int retries;
    int failures;  // answers that break before the page comes
    LookupStatus want;
    std::size_t hits;
  };
  const Case cases[] = {
      {"two failures, two retries", 2, 2, LookupStatus::kOk, 3},
      {"two failures, one retry", 1, 2, LookupStatus::kNetworkFailure, 2},
      {"no retries", 0, 1, LookupStatus::kNetworkFailure, 1},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "flaky" + std::to_string(++row);
    std::vector<Response> answers(static_cast<std::size_t>(c.failures), Response::Raw(""));
    answers.push_back(Response::Html(today_));
    Script("/s/" + name, answers);
    options_.retries = c.retries;
    const Ran ran = RunOver({Link(name)});
    ASSERT_EQ(ran.records.size(), 1u);
    EXPECT_EQ(ran.records[0].status, c.want);
    EXPECT_EQ(Hits("/s/" + name), c.hits);
    EXPECT_EQ(ran.summary.fetched, 1u);
    EXPECT_EQ(ran.summary.transient, c.want == LookupStatus::kOk ? 0u : 1u);
    if (c.want != LookupStatus::kOk) {
      EXPECT_EQ(ran.records[0].failure, NetFailure::kOther);
      EXPECT_FALSE(ran.records[0].values.at(1).empty());  // curl's own words
    }
  }
  // A refused connection is named as such.
  options_.retries = 0;
  options_.fetch.connectTo = {"mp.weixin.qq.com:443:127.0.0.1:" +
                              std::to_string(testing::UnusedLoopbackPort())};
  const Ran refused = RunOver({Link("r")});
  ASSERT_EQ(refused.records.size(), 1u);
  EXPECT_EQ(refused.records[0].status, LookupStatus::kNetworkFailure);
  EXPECT_EQ(refused.records[0].failure, NetFailure::kRefused);
  EXPECT_TRUE(IsTransient(refused.records[0].status));
}

// A block stops the run after the record that met it; waiting on blocks,
// the same input is asked for again after each wait, which doubles up to
// its cap.
TEST_F(BatchTest, BlocksStopTheRunOrAreWaitedOut) {
  Script("/s/w", {Response::Redirect(kHost + "/mp/wappoc_appmsgcaptcha?target_url=x")});
  server_.RoutePath("/mp/wappoc_appmsgcaptcha", Response::Html(kWallPage));
  Script("/s/f", {Response::Html(kTooFrequentPage)});
  struct Case {
    const char* name;
    std::string blocked;  // the input that meets the block
    LookupStatus want;
  };
  const Case cases[] = {
      {"verification wall", "w", LookupStatus::kVerificationWall},
      {"too frequent", "f", LookupStatus::kTooFrequent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string after = "after-" + c.blocked;
    const Ran stopped = RunOver({Link("s1"), Link(c.blocked), Link(after)});
    ASSERT_EQ(stopped.records.size(), 2u);
    EXPECT_EQ(stopped.records[0].status, LookupStatus::kOk);  // what came before stays
    EXPECT_EQ(stopped.records[1].status, c.want);
    EXPECT_TRUE(stopped.summary.blocked);
    EXPECT_FALSE(stopped.summary.cancelled);
    EXPECT_EQ(stopped.summary.stopIndex, 1u);
    EXPECT_EQ(stopped.summary.stopStatus, c.want);
    EXPECT_EQ(stopped.summary.NotDone(), 2u);
    EXPECT_EQ(Hits("/s/" + after), 0u);
  }

  const Response wall = Response::Redirect(kHost + "/mp/wappoc_appmsgcaptcha?target_url=x");
  Script("/s/w2", {wall, wall, Response::Html(today_)});
  options_.waitOnBlock = true;
  options_.firstBlockWaitSeconds = 0.05;
  options_.maxBlockWaitSeconds = 0.08;
  const Ran waited = RunOver({Link("w2"), Link("s3")});
  ASSERT_EQ(waited.records.size(), 2u);
  EXPECT_EQ(waited.records[0].status, LookupStatus::kOk);
  EXPECT_TRUE(waited.summary.AllOk());
  EXPECT_EQ(Hits("/s/w2"), 3u);
  std::vector<double> waits;
  for (const BatchProgress& p : waited.progress) {
    if (p.kind == BatchProgress::Kind::kBlockWait) waits.push_back(p.waitSeconds);
  }
  EXPECT_EQ(waits, (std::vector<double>{0.05, 0.08}));
}

// A cancel while a request waits for an answer that never comes ends the
// run long before the request's time-out: the input under way is recorded
// as cancelled and nothing later is asked for. A cancel during a pacing
// wait ends it the same way.
TEST_F(BatchTest, CancelEndsTheRunAtOnce) {
  Response never;
  never.neverAnswer = true;
  Script("/s/never", {never});
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    std::string busyWith;  // cancel once the server has seen this path
    double interval;
  };
  const Case cases[] = {
      {"during a request", {Link("never"), Link("after")}, "/s/never", 0},
      {"during a pacing wait", {Link("paced"), Link("next"), Link("after")}, "/s/paced",
       2.0 * kTimeoutSeconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options_.intervalSeconds = c.interval;
    std::atomic<bool> cancel{false};
    Clock::time_point cancelledAt{};
    std::thread stopper([&] {
      const auto limit = Clock::now() + std::chrono::seconds(kTimeoutSeconds);
      while (Hits(c.busyWith) == 0 && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      cancelledAt = Clock::now();
      cancel = true;
    });
    const Ran ran = RunOver(c.inputs, cancel);
    const auto ended = Clock::now();
    stopper.join();
    const double took = std::chrono::duration<double>(ended - cancelledAt).count();
    std::printf("[ %s ] the run ended %.3f s after the cancel\n", c.name, took);
    EXPECT_LT(took, kTimeoutSeconds / 4.0);
    ASSERT_FALSE(ran.records.empty());
    EXPECT_EQ(ran.records.back().status, LookupStatus::kCancelled);
    EXPECT_EQ(ran.records.back().failure, NetFailure::kCancelled);
    EXPECT_EQ(ran.records.size(), c.inputs.size() - 1);
    EXPECT_TRUE(ran.summary.cancelled);
    EXPECT_EQ(Hits("/s/after") + Hits("/s/next"), 0u);
  }
}

// An earlier run's final records are handed out again unfetched; its
// transient ones are fetched again; when the run stops early, the inputs
// not reached keep their earlier records.
TEST_F(BatchTest, EarlierRecordsAreKeptOrFetchedAgain) {
  auto earlier = [](const std::string& input, LookupStatus status, std::string link) {
    return BatchRecord{.input = input, .status = status, .values = {std::move(link), ""}};
  };
  options_.earlier = {
      {Link("e1"), earlier(Link("e1"), LookupStatus::kOk, "kept-link")},
      {Link("e2"), earlier(Link("e2"), LookupStatus::kNetworkFailure, "")},
      {Link("e3"), earlier(Link("e3"), LookupStatus::kDeleted, "")},
      {Link("e5"), earlier(Link("e5"), LookupStatus::kTooFrequent, "")},
  };
  Script("/s/e4", {Response::Redirect(kHost + "/mp/wappoc_appmsgcaptcha?target_url=x")});
  server_.RoutePath("/mp/wappoc_appmsgcaptcha", Response::Html(kWallPage));
  const Ran ran = RunOver({Link("e1"), Link("e2"), Link("e3"), Link("e4"), Link("e5"), Link("e6")});
  struct Want {
    LookupStatus status;
    bool carried;
  };
  const std::vector<Want> want = {{LookupStatus::kOk, true},
                                  {LookupStatus::kOk, false},
                                  {LookupStatus::kDeleted, true},
                                  {LookupStatus::kVerificationWall, false},
                                  {LookupStatus::kTooFrequent, true}};
  ASSERT_EQ(ran.records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ran.records[i].index, i);
    EXPECT_EQ(ran.records[i].status, want[i].status);
    EXPECT_EQ(ran.records[i].carried, want[i].carried);
  }
  EXPECT_EQ(ran.records[0].values.at(0), "kept-link");
  EXPECT_EQ(Hits("/s/e1") + Hits("/s/e3") + Hits("/s/e5") + Hits("/s/e6"), 0u);
  EXPECT_EQ(Hits("/s/e2"), 1u);
  EXPECT_TRUE(ran.summary.blocked);
  EXPECT_EQ(ran.summary.NotDone(), 3u);  // the block, e5 (transient) and e6 (none)
}

// A caller that can take no more records (a full disk) stops the run.
TEST_F(BatchTest, ARefusedRecordStopsTheRun) {
  std::size_t given = 0;
  BatchCallbacks callbacks;
  callbacks.onRecord = [&](const BatchRecord&) { return ++given < 2; };
  const std::atomic<bool> never{false};
  const BatchSummary s = RunBatch({Link("x1"), Link("x2"), Link("x3")}, options_, callbacks, never);
  EXPECT_TRUE(s.refused);
  EXPECT_EQ(s.records, 1u);
  EXPECT_EQ(s.stopIndex, 1u);
  EXPECT_EQ(Hits("/s/x3"), 0u);
}

// Sogou's cookies go from one search to the next within a run, as a
// browser would send them.
TEST_F(BatchTest, SogouCookiesCarryOverWithinARun) {
  LoopbackServer sogou;
  const std::string noResults = testing::ReadLookupFixture("sogou_no_results.html");
  std::atomic<int> searches{0};
  sogou.SetFallback([&](const Request&) {
    Response r = Response::Html(noResults, "utf-8");
    if (searches.fetch_add(1) == 0) r.headers.push_back("Set-Cookie: SNUID=0F1E2D; path=/");
    return r;
  });
  options_.tool = BatchTool::kLatest;
  options_.fetch.connectTo.push_back("weixin.sogou.com:80:127.0.0.1:" +
                                     std::to_string(sogou.Port()));
  const Ran ran = RunOver({"青柳杂货铺", "另一个号"});
  ASSERT_EQ(ran.records.size(), 2u);
  EXPECT_EQ(ran.records[0].status, LookupStatus::kNoAccount);
  const auto requests = sogou.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].HasHeader("Cookie"));
  EXPECT_EQ(requests[1].Header("Cookie"), "SNUID=0F1E2D");
}

// The short-link tool over the addresses of every pasted text: a record for
// each address a person sees in it, in order, and exactly those addresses
// asked for (a scheme-less one over https, each once).
TEST(BatchPastedTexts, EveryPastedTextAsksForTheAddressesAPersonSees) {
  LoopbackServer tls{LoopbackServer::Options{.tls = true}};
  LoopbackServer plain;
  testing::EngineRoutes routes{{{"mp.weixin.qq.com:443", tls}, {"mp.weixin.qq.com:80", plain}}};
  const auto today = [](const Request&) {
    return Response::Html(PageFixtureUtf8("today_article.html"));
  };
  tls.SetFallback(today);
  plain.SetFallback(today);
  BatchOptions options{.tool = BatchTool::kResolve, .intervalSeconds = 0};
  routes.Apply(options.fetch);
  const std::atomic<bool> never{false};
  for (const testing::PastedText& row : testing::PastedTexts()) {
    SCOPED_TRACE(row.name);
    tls.ClearRequests();
    plain.ClearRequests();
    std::vector<std::string> inputs;
    for (const Text& address : FindAddresses(Utf8ToText(row.text))) inputs.push_back(address);
    std::vector<std::string> recorded;
    const BatchSummary summary =
        RunBatch(inputs, options,
                 {.onRecord =
                      [&](const BatchRecord& r) {
                        recorded.push_back(r.input);
                        return true;
                      }},
                 never);
    EXPECT_EQ(recorded, row.addresses);
    EXPECT_TRUE(summary.AllOk());
    std::vector<std::string> asked;
    for (const auto* server : {&tls, &plain}) {
      for (const auto& r : server->Requests()) {
        asked.push_back((server == &tls ? "https://mp.weixin.qq.com" : "http://mp.weixin.qq.com") +
                        r.target);
      }
    }
    std::vector<std::string> want;
    for (const std::string& a : row.addresses) {
      // The server sees the path and query (no "#…"); the scheme tells
      // which server.
      std::string wire = a.substr(0, a.find('#'));
      if (wire.starts_with("HTTPS://")) wire = "https://" + wire.substr(8);
      want.push_back(wire);
    }
    std::sort(asked.begin(), asked.end());
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(asked, want);
  }
}

TEST(BatchStatus, EveryStatusIsFinalOrTransient) {
  struct Case {
    LookupStatus status;
    bool transient;
  };
  const Case cases[] = {
      {LookupStatus::kOk, false},           {LookupStatus::kDeleted, false},
      {LookupStatus::kViolation, false},    {LookupStatus::kNotFound, false},
      {LookupStatus::kNotArticle, false},   {LookupStatus::kExpired, false},
      {LookupStatus::kBadAddress, false},   {LookupStatus::kNoAccount, false},
      {LookupStatus::kNetworkFailure, true}, {LookupStatus::kSystemError, true},
      {LookupStatus::kTooFrequent, true},   {LookupStatus::kVerificationWall, true},
      {LookupStatus::kAntiSpider, true},    {LookupStatus::kCancelled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LookupStatusName(c.status));
    EXPECT_EQ(IsTransient(c.status), c.transient);
  }
}

}  // namespace
}  // namespace gavrel
