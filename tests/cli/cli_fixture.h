// tests/cli/cli_fixture.h
//
// What every test of the program as a process shares: a TLS and a plain
// loopback server standing in for mp.weixin.qq.com and weixin.sogou.com,
// the TLS server's root written to a file, and the program's own network
// options pointing it there (--connect-to, --cacert), with --interval 0.
// Every request is timed on arrival, for the pacing tests.
// Example:
//   TEST_F(CliTest, X) {
//     ServeArticles();
//     CliRun r = Run({"article", "--json", Article("a")});
//   }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/lookups/article_fixture.h"
#include "tests/support/loopback_server.h"

namespace gavrel::testing {

// Each wait of the program; the tests bound a whole run by a multiple of it.
inline constexpr int kTimeoutSeconds = 10;
inline constexpr auto kRunLimit = std::chrono::seconds(30 * kTimeoutSeconds);

// The small article page's values, as the records carry them.
inline const std::vector<std::pair<std::string, std::string>> kArticleValues = {
    {"original_id", "gh_7e3a91c0d5b2"},
    {"wechat_number", "qingliu_zahuo"},
    {"nickname", "青柳杂货铺"},
    {"title", "春日里的一碗阳春面"},
    {"summary", "老街口那家面馆，开了三十年，汤还是那锅汤。"},
    {"publish_time", "2020-04-21  14:30:00"},
    {"publish_time_iso", "2020-04-21T14:30:00+08:00"},
    {"biz", "MzI0NTc4OTEyMw=="},
    {"mid", "2247483650"},
    {"idx", "1"},
    {"sn", "5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f"},
    {"permanent_link",
     "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=2247483650&idx=1&sn="
     "5f0c2d9e8b7a6c4d3e2f1a0b9c8d7e6f"},
    {"detail", ""},
};

// The verification wall as today's service shows it, after a redirect.
inline constexpr const char* kWallPath = "/mp/wappoc_appmsgcaptcha";
inline constexpr const char* kWallPage =
    "<html><head><title>环境异常</title></head><body><p>当前环境异常，完成验证后即可继续访问。"
    "</p><a>去验证</a></body></html>";

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    // Every request not routed otherwise: /s/<anything> is the article page
    // (or whatever Answer says), the wall's path the wall.
    auto handler = [this](const Request& request) {
      {
        std::lock_guard lock(mutex_);
        arrivals_[request.path].push_back(std::chrono::steady_clock::now());
      }
      if (request.path == kWallPath) return Response::Html(kWallPage, "utf-8");
      std::function<std::optional<Response>(const Request&)> answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      if (answer) {
        if (auto r = answer(request)) return *r;
      }
      return Response::Html(articlePage_, "utf-8").KeepAlive();
    };
    tls_.SetFallback(handler);
    plain_.SetFallback(handler);
  }

  // Network options that send the service's hosts to the servers.
  std::vector<std::string> Net() const {
    const std::string tls = std::to_string(tls_.Port());
    const std::string plain = std::to_string(plain_.Port());
    return {"--interval", "0", "--timeout", std::to_string(kTimeoutSeconds),
            "--cacert", caFile_,
            "--connect-to", "mp.weixin.qq.com:443:127.0.0.1:" + tls,
            "--connect-to", "mp.weixin.qq.com:80:127.0.0.1:" + plain,
            "--connect-to", "weixin.sogou.com:443:127.0.0.1:" + tls,
            "--connect-to", "weixin.sogou.com:80:127.0.0.1:" + plain};
  }

  // The program with the network options, in China time and the C locale,
  // its history in the test's folder.
  CliRun Run(const std::vector<std::string>& args, const std::string& stdinFile = "") {
    CliProcess process(WithNet(args), stdinFile, Env());
    return process.Finish(kRunLimit);
  }
  std::vector<std::string> WithNet(const std::vector<std::string>& args) const {
    std::vector<std::string> all = Net();
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  // The history goes to the test's own folder, never the user's.
  std::vector<std::string> Env() const {
    return {"TZ=CST-8", "LC_ALL=C", "XDG_DATA_HOME=" + (dir_.Path() / "data").string()};
  }

  // Answers before the article page: return a response, or nullopt.
  void SetAnswer(std::function<std::optional<Response>(const Request&)> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

  // How often path was asked for, on either server.
  std::size_t Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = arrivals_.find(path);
    return it == arrivals_.end() ? 0 : it->second.size();
  }
  std::vector<std::chrono::steady_clock::time_point> Arrivals(const std::string& path) {
    std::lock_guard lock(mutex_);
    return arrivals_[path];
  }
  std::size_t AllHits() {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [path, times] : arrivals_) n += times.size();
    return n;
  }

  static std::string Article(const std::string& id) { return "https://mp.weixin.qq.com/s/" + id; }

  LoopbackServer tls_{LoopbackServer::Options{.tls = true}};
  LoopbackServer plain_;
  TempDir dir_;
  std::string caFile_ = dir_.Write("root.pem", tls_.CaPem());
  std::string articlePage_ = ReadLookupFixture("article_page.html");

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> arrivals_;
  std::function<std::optional<Response>(const Request&)> answer_;
};

// Each line of JSON lines text as an object; a line that does not parse
// fails the test.
inline std::vector<nlohmann::ordered_json> ReadJsonLines(const std::string& text) {
  std::vector<nlohmann::ordered_json> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "last line without its LF";
    if (end == std::string::npos) break;
    auto json = nlohmann::ordered_json::parse(text.substr(start, end - start), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << text.substr(start, end - start);
    lines.push_back(std::move(json));
    start = end + 1;
  }
  return lines;
}

}  // namespace gavrel::testing
