// gavrel-cli -v as a process: each request, each status and each redirect
// followed on standard error, in the order they happen, while standard
// output keeps only the records; nothing a server sends can put a control
// character on the terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace gavrel::testing {
namespace {

// The lines of text that begin with one of the exchange marks.
std::vector<std::string> ExchangeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.starts_with("> ") || line.starts_with("< ") || line.starts_with("* ")) {
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

TEST_F(CliTest, VerboseTellsEachRequestRedirectAndStatus) {
  SetAnswer([](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/moved") return Response::Redirect(Article("target"), 301);
    if (request.path == "/s/hop") return Response::Redirect("/s/moved", 302);
    if (request.path == "/s/evil") return Response::Redirect("/s/\x1b[31mred", 302);
    return std::nullopt;
  });
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> want;
    int wantExit = 0;
    const char* wantStatus = "ok";
  };
  const Case cases[] = {
      {"a plain address moved to https, then the page",
       {"-v", "article", "--json", "http://mp.weixin.qq.com/s/hop"},
       {"> GET http://mp.weixin.qq.com/s/hop", "< 302 Found", "* redirect to /s/moved",
        "> GET http://mp.weixin.qq.com/s/moved", "< 301 Moved Permanently",
        "* redirect to https://mp.weixin.qq.com/s/target",
        "> GET https://mp.weixin.qq.com/s/target", "< 200 OK"}},
      {"two inputs, long option",
       {"article", "--verbose", "--json", Article("a"), Article("b")},
       {"> GET https://mp.weixin.qq.com/s/a", "< 200 OK", "> GET https://mp.weixin.qq.com/s/b",
        "< 200 OK"}},
      // (the network library will not follow such a Location either)
      {"an escape sequence in a Location reaches the terminal as '?'",
       {"-v", "article", "--json", "--retries", "0", Article("evil")},
       {"> GET https://mp.weixin.qq.com/s/evil", "< 302 Found", "* redirect to /s/?[31mred"},
       1, "network_failure"},
      {"without -v: none of it", {"article", "--json", "http://mp.weixin.qq.com/s/hop"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.wantExit) << r.err;
    EXPECT_EQ(ExchangeLines(r.err), c.want) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    // Standard output holds the records alone.
    for (const auto& record : ReadJsonLines(r.out)) EXPECT_EQ(record["status"], c.wantStatus);
    EXPECT_TRUE(ExchangeLines(r.out).empty()) << r.out;
  }
}

// Under a Chinese locale the redirect line and the block-wait line are
// Chinese; the request and status lines are the protocol's own.
TEST_F(CliTest, VerboseAndBlockWaitLinesInChinese) {
  auto blocks = std::make_shared<std::atomic<int>>(1);
  SetAnswer([blocks](const Request& request) -> std::optional<Response> {
    if (request.path == "/s/hop") return Response::Redirect("/s/walled", 302);
    if (request.path == "/s/walled" && blocks->fetch_sub(1) > 0)
      return Response::Redirect(kWallPath);
    return std::nullopt;
  });
  std::vector<std::string> env = Env();
  for (std::string& entry : env) {
    if (entry.starts_with("LC_ALL=")) entry = "LC_ALL=";
  }
  env.push_back("LANG=zh_CN.UTF-8");
  CliProcess process(WithNet({"-v", "article", "--json", "--wait-on-block", "--max-wait", "0.2",
                              "http://mp.weixin.qq.com/s/hop"}),
                     "", env);
  const CliRun r = process.Finish(kRunLimit);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = ExchangeLines(r.err);
  ASSERT_GE(lines.size(), 3u) << r.err;
  EXPECT_EQ(lines[0], "> GET http://mp.weixin.qq.com/s/hop");
  EXPECT_EQ(lines[1], "< 302 Found");
  EXPECT_EQ(lines[2], "* 重定向到 /s/walled");
  EXPECT_NE(
      r.err.find("gavrel-cli: \"http://mp.weixin.qq.com/s/hop\" 遇到拦截（verification_wall）；"
                 "将在 "),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("后）重试，按 Ctrl+C 停止\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("redirect"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace gavrel::testing
