// WebVisit (http/http.h) against a loopback server that answers with fuzzed
// bytes: either an answer built from fuzzed parts (status, header lines,
// a body with a meta charset, framed by Content-Length, chunks or the close)
// whose outputs are known in advance, or raw bytes of any shape. Every call
// must end, say what happened, and keep its outputs consistent: the result
// is DecodeBody of the bytes received, the status text comes from the head,
// and no line break of the answer reaches the cookies.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "http/http.h"
#include "http/response_head.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/loopback_server.h"

namespace gavrel::fuzz {
namespace {

using testing::LoopbackServer;
using testing::Request;
using testing::Response;

// The server lives for the whole run; each input sets its answer.
class Answerer {
 public:
  Answerer() {
    server_.SetFallback([this](const Request&) {
      std::lock_guard lock(mutex_);
      return Response::Raw(answer_);
    });
  }
  void Set(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  [[nodiscard]] std::string Url() const { return server_.Url("/page"); }

 private:
  LoopbackServer server_;
  std::mutex mutex_;
  std::string answer_;
};

Answerer& Server() {
  static Answerer answerer;
  return answerer;
}

constexpr const char* kCharsets[] = {"utf-8", "gbk", "GB2312", "big5", "utf-16le", "x-unknown",
                                     "iso-8859-1", "UTF8"};
constexpr int kStatuses[] = {200, 201, 203, 404, 500};

// A header value as servers send them: no line break, and no zero byte
// (which curl refuses in a head).
std::string HeaderValue(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n' || c == '\0') c = 'x';
  }
  return s;
}

std::string Hex(std::size_t n, bool upper) {
  static constexpr char kLower[] = "0123456789abcdef";
  static constexpr char kUpper[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), (upper ? kUpper : kLower)[n % 16]);
    n /= 16;
  } while (n > 0);
  return out;
}

void CheckOutputs(const WebVisitArgs& args, const Text& result) {
  FUZZ_CHECK(!args.statusText.empty(), "no status");
  FUZZ_CHECK(args.receivedCookies.find("\r\n") == Text::npos, Quoted(args.receivedCookies));
  FUZZ_CHECK(args.cookies.find("\r\n") == Text::npos, Quoted(args.cookies));
  if (args.failure == NetFailure::kNone) {
    FUZZ_EXPECT_EQ(result, DecodeBody(args.responseBytes));
    FUZZ_EXPECT_EQ(args.statusText, StatusTextOf(args.responseHeaders));
    FUZZ_CHECK(args.responseHeaders.size() >= 4 &&
                   args.responseHeaders.substr(args.responseHeaders.size() - 4) == "\r\n\r\n",
               Quoted(args.responseHeaders));
  } else {
    FUZZ_EXPECT_EQ(result, Text());
  }
}

void Structured(FuzzedDataProvider& in) {
  const int status = kStatuses[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kStatuses) - 1)];
  const std::string reason = HeaderValue(ConsumeText(in, 12));
  std::vector<std::string> lines;
  const int count = in.ConsumeIntegralInRange(0, 5);
  for (int i = 0; i < count; ++i) {
    static constexpr const char* kNames[] = {"Set-Cookie: ", "X-Note: ", "Location: ",
                                             "Content-Type: text/html; charset=", "Set-Cookie:"};
    lines.push_back(std::string(kNames[in.ConsumeIntegralInRange<std::size_t>(0, 4)]) +
                    HeaderValue(ConsumeText(in, 16)));
  }
  std::string body;
  if (in.ConsumeBool()) {
    body = "<html><head><meta charset=\"" +
           std::string(kCharsets[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kCharsets) - 1)]) +
           "\"></head>";
  }
  body += ConsumeText(in, 200);
  const int framing = in.ConsumeIntegralInRange(0, 2);

  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
  for (const std::string& line : lines) head += line + "\r\n";
  std::string answer;
  if (framing == 0) {
    answer = head + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  } else if (framing == 1) {
    answer = head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    std::size_t pos = 0;
    while (pos < body.size()) {
      const std::size_t n = std::min(body.size() - pos, in.ConsumeIntegralInRange<std::size_t>(1, 40));
      answer += Hex(n, in.ConsumeBool());
      if (in.ConsumeBool()) answer += ";ext=1";
      answer += "\r\n" + body.substr(pos, n) + "\r\n";
      pos += n;
    }
    answer += "0\r\n\r\n";
  } else {
    answer = head + "Connection: close\r\n\r\n" + body;
  }
  Server().Set(answer);

  WebVisitArgs args{.url = Server().Url(), .disableRedirects = true, .timeoutSeconds = 10};
  const Text result = WebVisit(args);
  CheckOutputs(args, result);
  FUZZ_CHECK(args.failure == NetFailure::kNone,
             Quoted(answer) + " -> " + Quoted(args.statusText) + " " + Quoted(args.errorDetail));
  FUZZ_EXPECT_EQ(args.statusText, std::to_string(status) + " " + reason);
  FUZZ_EXPECT_EQ(std::string(args.responseBytes.begin(), args.responseBytes.end()), body);
  Text cookies;
  Text received;
  Text location;
  HarvestResponseHeaders(head, cookies, received, location, true);
  FUZZ_EXPECT_EQ(args.receivedCookies, received);
  FUZZ_EXPECT_EQ(args.location, location);
}

void Raw(FuzzedDataProvider& in) {
  std::string answer = in.ConsumeBool() ? "HTTP/1.1 200 OK\r\n" : "";
  answer += in.ConsumeRemainingBytesAsString();
  Server().Set(answer);
  WebVisitArgs args{.url = Server().Url(), .cookies = "z=9", .disableRedirects = true,
                    .timeoutSeconds = 10};
  const Text result = WebVisit(args);
  CheckOutputs(args, result);
}

}  // namespace
}  // namespace gavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    gavrel::fuzz::Structured(in);
  } else {
    gavrel::fuzz::Raw(in);
  }
  return 0;
}
