// The exchange against real servers on 127.0.0.1, plain and TLS: the bytes
// on the wire, the outputs, the failures and their messages, the time-outs,
// redirects and cookies.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "http/http.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "tests/support/tunnel_proxy.h"
#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::HostRoute;
using testing::LoopbackServer;
using testing::Request;
using testing::Response;
using testing::EngineRoutes;

const std::string kDefaultBlock =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n"
    "Cache-Control: no-cache\r\n";

// Expectations compare statusText against the engine's own message for a failure kind, so a test
// does not depend on the wording of that message.
Text Message(EngineFailure f) { return EngineMessage(f); }

// Copies through iterators, not a C string, so embedded zero bytes such as those in "x\0y" stay
// part of the Bytes.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Time bounds are multiples of the call's configured time-out, never bare
// figures: the time since start in time-outs of timeoutSeconds each.
double TimeoutsSince(Clock::time_point start, int timeoutSeconds) {
  // Dividing by the configured time-out makes the result unitless: 1.5 s elapsed with a 10 s
  // time-out gives 0.15, which is under kAtOnce.
  return std::chrono::duration<double>(Clock::now() - start).count() / timeoutSeconds;
}
// A failure that comes "at once" takes well under its time-out (calls that
// must not wait get a long one, 10 s, so that a loaded machine or the
// sanitizer build has room).
constexpr double kAtOnce = 0.5;
// With 10 s, kAtOnce allows up to 5 s before an "at once" failure counts as late.
constexpr int kLongTimeout = 10;
// A failure that waits out its time-out (calls that must wait get a short
// one, 1 s) takes at least about that long, and is bounded.
constexpr double kWaitedOut = 0.9;
// A waited-out failure must land between 0.9 and 3 time-outs: for a 1 s time-out, between 0.9 s
// and 3 s.
constexpr double kBounded = 3.0;

// ---------------------------------------------------------------------------
// On the wire

TEST(WebVisitWire, DefaultGetOfTheToolsAddresses) {
  LoopbackServer plain;
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  plain.Route("/weixin?type=1&query=a", Response::Html("sogou"));
  tls.RoutePath("/s/abc", Response::Html("wechat"));
  // Both host names are real, but EngineRoutes points them at the two loopback servers, so the
  // Host line keeps the name while the bytes stay on 127.0.0.1.
  EngineRoutes routes({{"weixin.sogou.com:80", plain}, {"mp.weixin.qq.com:443", tls}});

  EXPECT_EQ(routes.Visit("http://weixin.sogou.com/weixin?type=1&query=a"), "sogou");
  EXPECT_EQ(routes.Visit("https://mp.weixin.qq.com/s/abc?x=1#frag"), "wechat");

  ASSERT_EQ(plain.RequestCount(), 1u);
  // A GET without a body sends no Content-Length: the request line, Host, the default block in its
  // fixed order, then the empty line and nothing more.
  EXPECT_EQ(plain.Requests()[0].raw, "GET /weixin?type=1&query=a HTTP/1.1\r\n"
                                     "Host: weixin.sogou.com\r\n" +
                                         kDefaultBlock + "\r\n");
  ASSERT_EQ(tls.RequestCount(), 1u);
  // The fragment stays with the client, as HTTP wants.
  EXPECT_EQ(tls.Requests()[0].raw, "GET /s/abc?x=1 HTTP/1.1\r\n"
                                   "Host: mp.weixin.qq.com\r\n" +
                                       kDefaultBlock + "\r\n");
}

TEST(WebVisitWire, RequestTargetOfTheAddress) {
  LoopbackServer plain;
  // The fallback answers every target, so each case's target reaches the server whatever its
  // shape.
  plain.SetFallback([](const Request&) { return Response::Html("ok"); });
  EngineRoutes routes({{"weixin.sogou.com:80", plain}});
  struct Case {
    Text url;
    std::string wantTarget, wantHost;
  };
  // An explicit :80 is the scheme's default port and is dropped from the Host line, as the third
  // case expects.
  const Case cases[] = {
      {"http://weixin.sogou.com", "/", "weixin.sogou.com"},
      {"http://weixin.sogou.com/", "/", "weixin.sogou.com"},
      {"http://weixin.sogou.com:80/s", "/s", "weixin.sogou.com"},
      {"http://weixin.sogou.com/a/b?x=1&y=2#frag", "/a/b?x=1&y=2", "weixin.sogou.com"},
      // A query straight after the host keeps its place behind "/".
      {"http://weixin.sogou.com?q=1", "/?q=1", "weixin.sogou.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Cleared per case so that Requests()[0] is the request this case sent.
    plain.ClearRequests();
    WebVisitArgs call{.url = c.url, .timeoutSeconds = 2};
    // routes.Apply rewrites the call so the host resolves to the loopback server; the 2 s time-out
    // keeps a failing case short.
    EXPECT_EQ(WebVisit(routes.Apply(call)), "ok");
    ASSERT_EQ(plain.RequestCount(), 1u);
    EXPECT_EQ(plain.Requests()[0].target, c.wantTarget);
    EXPECT_EQ(plain.Requests()[0].Header("Host"), c.wantHost);
  }
}

TEST(WebVisitWire, MethodsAndBodies) {
  LoopbackServer server;
  server.SetFallback([](const Request&) { return Response::Html("ok"); });
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
  // method is the engine's integer code; these cases show 0 GET, 1 POST, 3 PUT, 4 OPTIONS, 5
  // DELETE, 6 TRACE, and out-of-range values such as 8 and -1 falling back to GET. wantLength says
  // whether Content-Length is expected and postBlock whether the form Content-Type is.
  struct Case {
    const char* name;
    int method;
    Text postText;
    Bytes postBytes;
    std::string wantLine, wantBody;
    bool wantLength;
    bool postBlock;
  };
  // Even a GET or DELETE sends postText as a body with its length, while an empty body states a
  // length only for POST; postBytes, when present, replace postText entirely.
  const Case cases[] = {
      {"GET without body", 0, "", {}, "GET /p HTTP/1.1", "", false, false},
      {"GET carries postText", 0, "q=1", {}, "GET /p HTTP/1.1", "q=1", true, false},
      {"POST with form default", 1, "a=1&b=2", {}, "POST /p HTTP/1.1", "a=1&b=2", true, true},
      {"POST without body states length 0", 1, "", {}, "POST /p HTTP/1.1", "", true, true},
      {"postBytes win, zero byte included", 1, "ignored", B(std::string("x\0y", 3)),
       "POST /p HTTP/1.1", std::string("x\0y", 3), true, true},
      {"PUT", 3, "v", {}, "PUT /p HTTP/1.1", "v", true, false},
      {"OPTIONS", 4, "", {}, "OPTIONS /p HTTP/1.1", "", false, false},
      {"DELETE with body", 5, "d", {}, "DELETE /p HTTP/1.1", "d", true, false},
      {"TRACE", 6, "", {}, "TRACE /p HTTP/1.1", "", false, false},
      {"method 8 is GET", 8, "", {}, "GET /p HTTP/1.1", "", false, false},
      {"method -1 is GET", -1, "", {}, "GET /p HTTP/1.1", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    WebVisitArgs call{.url = server.Url("/p"), .method = c.method, .postText = c.postText,
                      .postBytes = c.postBytes};
    EXPECT_EQ(WebVisit(call), "ok");
    EXPECT_EQ(call.statusText, "200 OK");
    ASSERT_EQ(server.RequestCount(), 1u);
    Request r = server.Requests()[0];
    std::string block = kDefaultBlock;
    // The form Content-Type goes in just before Cache-Control, so for POST it stands between
    // Accept-Language and Cache-Control.
    if (c.postBlock) block.insert(block.find("Cache-Control"), form);
    // The length counts the body bytes: "a=1&b=2" gives Content-Length: 7, and the zero-byte body
    // "x\0y" gives 3.
    std::string length =
        c.wantLength ? "Content-Length: " + std::to_string(c.wantBody.size()) + "\r\n" : "";
    // The whole raw request is compared, so any header out of order, an extra line, or a body byte
    // missing fails the case.
    EXPECT_EQ(r.raw, c.wantLine + "\r\n" + host + block + length + "\r\n" + c.wantBody);
  }
}

TEST(WebVisitWire, HeadDoesNotWaitForABody) {
  LoopbackServer server;
  // The answer states Content-Length: 5 but, for HEAD, carries no body; a client waiting for those
  // five bytes would sit until the 10 s time-out, which the kAtOnce bound catches.
  server.Route("/h", Response::Html("12345"));  // Content-Length: 5, no body for HEAD
  WebVisitArgs call{.url = server.Url("/h"), .method = 2, .timeoutSeconds = kLongTimeout};
  auto start = Clock::now();
  // The page is empty while the status is still that of a success.
  EXPECT_EQ(WebVisit(call), "");
  EXPECT_LT(TimeoutsSince(start, kLongTimeout), kAtOnce);
  EXPECT_EQ(call.statusText, "200 OK");
  EXPECT_EQ(server.Requests().at(0).method, "HEAD");
}

TEST(WebVisitWire, CallerHeadersCredentialsAndCookies) {
  LoopbackServer server;
  server.Route("/p", Response::Html("ok"));
  // Each case holds a whole WebVisitArgs; the array is not const because the loop fills in url
  // before each call.
  struct Case {
    const char* name;
    WebVisitArgs call;
    std::string wantBlock;  // after Host (and Authorization, which curl puts first)
  };
  // The first case shows header names rewritten into capitalised form ("x-one" becomes "X-One"),
  // while names already in that form and all values pass through unchanged.
  Case cases[] = {
      {"no defaults, caller's lines as given",
       {.extraHeaders = "x-one: 1\r\nAccept: a/b", .addDefaultHeaders = false},
       "X-One: 1\r\nAccept: a/b\r\n"},
      {"no defaults at all: nothing but Host",
       {.addDefaultHeaders = false},
       ""},
      {"empty value still sent", {.extraHeaders = "X-Empty:", .addDefaultHeaders = false},
       "X-Empty:\r\n"},
      {"cookies become the Cookie line",
       {.cookies = "a=1; b=2", .addDefaultHeaders = false},
       "Cookie: a=1; b=2\r\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    c.call.url = server.Url("/p");
    EXPECT_EQ(WebVisit(c.call), "ok");
    ASSERT_EQ(server.RequestCount(), 1u);
    // HeaderBlock is everything after the request line, so the expectation is Host followed by
    // exactly the case's lines.
    EXPECT_EQ(server.Requests()[0].HeaderBlock(),
              "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n" + c.wantBlock);
  }

  server.ClearRequests();
  // Authorization is sent only when both user and password are given; with the user alone no
  // Authorization line goes out at all.
  WebVisitArgs both{.url = server.Url("/p"), .serverUser = "user", .serverPassword = "pw"};
  WebVisitArgs half{.url = server.Url("/p"), .serverUser = "user"};
  EXPECT_EQ(WebVisit(both), "ok");
  EXPECT_EQ(WebVisit(half), "ok");
  ASSERT_EQ(server.RequestCount(), 2u);
  // Basic followed by the base64 of user, colon and password.
  EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Basic dXNlcjpwdw==");
  EXPECT_FALSE(server.Requests()[1].HasHeader("Authorization"));
}

TEST(WebVisitWire, CallersUserAgentReplacesTheDefault) {
  LoopbackServer server;
  server.Route("/p", Response::Html("ok"));
  const std::string defaultUa =
      "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
  struct Case {
    const char* name;
    Text extraHeaders;
    std::string wantUa;
  };
  // The third case puts the caller's line after another header and in lower case; it must still
  // replace the default.
  const Case cases[] = {
      {"none given: the default", "", defaultUa},
      {"given: only the caller's", "User-Agent: gavrel-cli/1.0", "gavrel-cli/1.0"},
      {"given in lower case, among other lines", "X-A: 1\r\nuser-agent: curl/7.88.1",
       "curl/7.88.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    WebVisitArgs call{.url = server.Url("/p"), .extraHeaders = c.extraHeaders};
    EXPECT_EQ(WebVisit(call), "ok");
    ASSERT_EQ(server.RequestCount(), 1u);
    const Request r = server.Requests()[0];
    int lines = 0;
    // Counts every header named User-Agent, so a default line sent beside the caller's would show
    // up as two.
    for (const auto& [name, value] : r.headers) lines += CompareText(name, "User-Agent", false) == 0;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(r.Header("User-Agent"), c.wantUa);
  }
}

TEST(WebVisitWire, UserInfoInTheAddressIsNotSent) {
  LoopbackServer server;
  server.Route("/p", Response::Html("ok"));
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* name;
    Text url, serverUser, serverPassword;
    std::string wantAuthorization;  // "" for none
  };
  // Credentials written into the address never produce Authorization, never reach the target or
  // the Host line; only the caller's serverUser and serverPassword do.
  const Case cases[] = {
      {"user and password", "http://u:pw@" + hostPort + "/p", "", "", ""},
      {"user alone", "http://u@" + hostPort + "/p", "", "", ""},
      {"password alone", "http://:pw@" + hostPort + "/p", "", "", ""},
      {"the caller's pair is the only one used", "http://u:pw@" + hostPort + "/p", "user", "pw",
       "Basic dXNlcjpwdw=="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    WebVisitArgs call{.url = c.url, .serverUser = c.serverUser, .serverPassword = c.serverPassword};
    EXPECT_EQ(WebVisit(call), "ok");
    ASSERT_EQ(server.RequestCount(), 1u);
    const Request r = server.Requests()[0];
    EXPECT_EQ(r.target, "/p");
    EXPECT_EQ(r.Header("Host"), hostPort);
    // "" in wantAuthorization means no Authorization line may be present; otherwise the line must
    // match exactly.
    EXPECT_EQ(r.HasHeader("Authorization"), !c.wantAuthorization.empty());
    EXPECT_EQ(r.Header("Authorization"), c.wantAuthorization);
  }
}

TEST(WebVisitWire, HeaderLinesThatWouldSplitTheRequestAreRefused) {
  LoopbackServer server;
  // A bare line feed, a bare carriage return, and a line with no colon: each could end one header
  // and begin another, so all are refused.
  const Text bad[] = {"X-A: 1\nInjected: 2", "X-A: 1\rInjected: 2", "no colon here"};
  for (const Text& extra : bad) {
    SCOPED_TRACE(extra);
    WebVisitArgs call{.url = server.Url("/"), .extraHeaders = extra, .normalizeHeaderCase = false};
    EXPECT_EQ(WebVisit(call), "");
    EXPECT_EQ(call.statusText, Message(EngineFailure::kHeaders));
  }
  // Refused headers fail before any connection: the server has seen no connection across all three
  // calls.
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST(WebVisitWire, ThroughAProxyWithCredentials) {
  LoopbackServer proxy;
  proxy.SetFallback([](const Request&) { return Response::Html("via proxy"); });
  WebVisitArgs call{.url = "http://weixin.sogou.com/weixin?type=1",
                    .proxy = "127.0.0.1:" + std::to_string(proxy.Port()),
                    .proxyUser = "pu",
                    .proxyPassword = "pp",
                    .timeoutSeconds = 2};
  EXPECT_EQ(WebVisit(call), "via proxy");
  ASSERT_EQ(proxy.RequestCount(), 1u);
  // For plain http the proxy gets the absolute address as the request target, and
  // Proxy-Authorization comes right after Host, ahead of the default block.
  EXPECT_EQ(proxy.Requests()[0].raw,
            "GET http://weixin.sogou.com/weixin?type=1 HTTP/1.1\r\nHost: weixin.sogou.com\r\n"
            "Proxy-Authorization: Basic cHU6cHA=\r\n" +
                kDefaultBlock + "\r\n");

  // For https the proxy is asked for a tunnel, with nothing curl would add.
  proxy.ClearRequests();
  WebVisitArgs secure{.url = "https://mp.weixin.qq.com/s",
                      .proxy = "127.0.0.1:" + std::to_string(proxy.Port()),
                      .timeoutSeconds = 2};
  EXPECT_EQ(WebVisit(secure), "");  // this proxy answers instead of tunnelling
  EXPECT_EQ(secure.statusText, Message(EngineFailure::kSend));
  ASSERT_EQ(proxy.RequestCount(), 1u);
  // The CONNECT carries only Host as host:443: no default block, and no Proxy-Authorization since
  // this call set no proxy credentials.
  EXPECT_EQ(proxy.Requests()[0].raw,
            "CONNECT mp.weixin.qq.com:443 HTTP/1.1\r\nHost: mp.weixin.qq.com:443\r\n\r\n");
}

TEST(WebVisitWire, TunnelRefusedByTheProxyIsASendFailure) {
  for (int code : {403, 407, 502}) {
    SCOPED_TRACE(code);
    // A new proxy per code, so its request count starts at zero in each iteration.
    LoopbackServer proxy;
    proxy.SetFallback([code](const Request&) {
      Response r;
      r.status = code;
      r.reason = "Refused";
      r.body = "no tunnel";
      return r;
    });
    WebVisitArgs call{.url = "https://mp.weixin.qq.com/s",
                      .proxy = "127.0.0.1:" + std::to_string(proxy.Port()),
                      .timeoutSeconds = 2};
    // A refused tunnel is a failure, so responseHeaders must keep the caller's value rather than
    // take the proxy's refusal.
    call.responseHeaders = "kept";
    EXPECT_EQ(WebVisit(call), "");
    EXPECT_EQ(call.statusText, Message(EngineFailure::kSend));
    EXPECT_EQ(call.responseHeaders, "kept");
    // One CONNECT and no retry after the refusal.
    ASSERT_EQ(proxy.RequestCount(), 1u);
    EXPECT_EQ(proxy.Requests()[0].method, "CONNECT");
  }
}

TEST(WebVisitWire, ThroughATunnelOnlyTheServersAnswerCounts) {
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  tls.Route("/page", Response::Html("secure page"));
  Response silent;
  silent.neverAnswer = true;
  tls.Route("/silent", silent);
  // No host routes, only trust for the TLS server's CA, so the server's certificate is accepted
  // for the named host once the tunnel reaches it.
  EngineRoutes trust({}, tls.CaPem());
  struct Case {
    const char* path;
    Text wantPage, wantStatus, wantHeaders;
    int timeout;
    double minTimeouts, maxTimeouts;
  };
  // The expected headers are exactly the server's: the 11 of Content-Length is the size of "secure
  // page", and no line of the proxy's own answer may appear.
  const Case cases[] = {
      {"/page", "secure page", "200 OK",
       "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 11\r\n"
       "Connection: close\r\n\r\n",
       kLongTimeout, 0, kAtOnce},
      // The proxy's "200 Connection established" is no answer of the server.
      {"/silent", "", Message(EngineFailure::kNoAnswer), "kept", 1, kWaitedOut, kBounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The tunnel proxy is given the TLS server's port, so the CONNECT for the named host ends at
    // that server; a new one per case keeps TunnelCount at one.
    testing::TunnelProxy proxy(tls.Port());
    WebVisitArgs call{.url = std::string("https://mp.weixin.qq.com") + c.path,
                      .proxy = "127.0.0.1:" + std::to_string(proxy.Port()),
                      .timeoutSeconds = c.timeout};
    call.responseHeaders = "kept";
    trust.Apply(call);
    auto start = Clock::now();
    EXPECT_EQ(WebVisit(call), c.wantPage);
    // Measured right after the call so the checks that follow do not add to the time.
    double took = TimeoutsSince(start, c.timeout);
    EXPECT_EQ(call.statusText, c.wantStatus);
    EXPECT_EQ(call.responseHeaders, c.wantHeaders);
    EXPECT_EQ(proxy.TunnelCount(), 1);
    EXPECT_GE(took, c.minTimeouts);
    EXPECT_LE(took, c.maxTimeouts);
  }
}

// ---------------------------------------------------------------------------
// Outputs

TEST(WebVisitOutputs, RawHeadersStatusAndBody) {
  LoopbackServer server;
  // The body has a zero byte in its middle, five bytes in all.
  Response page = Response::Html(std::string("ab\0cd", 5));
  page.headers.push_back("X-Test: 1");
  server.Route("/z", page);
  WebVisitArgs call{.url = server.Url("/z")};
  // The returned text stops at the zero byte while responseBytes keeps all five bytes.
  EXPECT_EQ(WebVisit(call), "ab");
  EXPECT_EQ(call.responseBytes, B(std::string("ab\0cd", 5)));
  EXPECT_EQ(call.statusText, "200 OK");
  // Html puts Content-Type first and adds Content-Length and Connection: close last, so the pushed
  // X-Test line lands between them.
  EXPECT_EQ(call.responseHeaders,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Test: 1\r\n"
            "Content-Length: 5\r\nConnection: close\r\n\r\n");
}

TEST(WebVisitOutputs, ExactAnswersOnTheWire) {
  struct Case {
    const char* name;
    std::string raw;
    Text status, headers, page;
  };
  const Case cases[] = {
      {"bare line feeds become CRLF", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", "200 OK",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", "ok"},
      {"an interim 100 answer is not the final one",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
       "201 Created", "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n", "ok"},
      {"HTTP/1.0 with a body ended by the close", "HTTP/1.0 200 OK\r\nX: y\r\n\r\nall of it",
       "200 OK", "HTTP/1.0 200 OK\r\nX: y\r\n\r\n", "all of it"},
      {"no reason phrase", "HTTP/1.1 204\r\n\r\n", "204", "HTTP/1.1 204\r\n\r\n", ""},
  };
  // One server for all cases; each Route on "/raw" replaces the previous case's answer.
  LoopbackServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Raw sends the bytes exactly as written, so malformed or unusual framing reaches the client
    // untouched.
    server.Route("/raw", Response::Raw(c.raw));
    WebVisitArgs call{.url = server.Url("/raw"), .timeoutSeconds = 5};
    EXPECT_EQ(WebVisit(call), c.page);
    EXPECT_EQ(call.statusText, c.status);
    EXPECT_EQ(call.responseHeaders, c.headers);
  }
}

// Header bytes are no text in the program's code page: a line ending in an
// odd number of bytes of 0x80 or above (a UTF-8 "好" is E5 A5 BD) keeps its
// line break in the status text, the harvested cookies and the next request.
TEST(WebVisitOutputs, HeaderLinesEndingInHighBytes) {
  struct Case {
    const char* name;
    std::string raw;
    Text cookies;
    Text wantStatus, wantReceived, wantCookies, wantLocation;
  };
  const std::string tail = "Content-Length: 2\r\n\r\nok";
  // In order: status text, receivedCookies, cookies after the call, location; "kept" for location
  // means no Location line was harvested. Only name=value pairs are harvested, without attributes
  // such as Path.
  const Case cases[] = {
      {"UTF-8 reason phrase", "HTTP/1.1 200 \xE5\xA5\xBD\r\n" + tail, "", "200 \xE5\xA5\xBD", "", "",
       "kept"},
      {"lone high byte ending the reason", "HTTP/1.1 200 \xB0\r\n" + tail, "", "200 \xB0", "", "",
       "kept"},
      {"cookies with UTF-8 values",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=\xE5\xA5\xBD\r\nSet-Cookie: b=2\r\n" + tail, "",
       "200 OK", "a=\xE5\xA5\xBD; b=2", "", "kept"},
      {"cookies merged into a jar",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=\xE5\xA5\xBD; Path=/\r\nSet-Cookie: b=2\r\n" + tail,
       "z=9", "200 OK", "a=\xE5\xA5\xBD; b=2; z=9", "a=\xE5\xA5\xBD; b=2; z=9", "kept"},
      {"empty Set-Cookie pair never joins the jar",
       "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: ; path=/\r\nSet-Cookie: a=1\r\n" + tail,
       "z=9", "200 OK", "a=1; z=9", "a=1; z=9", "kept"},
      {"Location behind a UTF-8 header",
       "HTTP/1.1 200 OK\r\nX-Name: \xE5\xA5\xBD\r\nLocation: /next\r\n" + tail, "", "200 OK", "",
       "", "/next"},
  };
  LoopbackServer server;
  server.Route("/next", Response::Html("next"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Route("/raw", Response::Raw(c.raw));
    server.ClearRequests();
    // Redirects are off so that no answer's Location is followed and every case returns the raw
    // answer's own body, "ok".
    WebVisitArgs call{.url = server.Url("/raw"), .cookies = c.cookies, .disableRedirects = true,
                      .timeoutSeconds = 5};
    // Seeded so that a case without any harvested Location can be told apart from one that
    // harvested an empty value.
    call.location = "kept";
    EXPECT_EQ(WebVisit(call), "ok");
    EXPECT_EQ(call.statusText, c.wantStatus);
    EXPECT_EQ(call.receivedCookies, c.wantReceived);
    EXPECT_EQ(call.cookies, c.wantCookies);
    EXPECT_EQ(call.location, c.wantLocation);
    // Only a case that left a jar goes on to the second request.
    if (c.wantCookies.empty()) continue;
    // The jar goes out whole on the next request, on one line.
    WebVisitArgs next{.url = server.Url("/next"), .cookies = call.cookies, .timeoutSeconds = 5};
    EXPECT_EQ(WebVisit(next), "next");
    // Two requests because the requests were cleared before the first call of this case.
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].Header("Cookie"), std::string(c.wantCookies));
  }
}

TEST(WebVisitOutputs, StatusIsNeverAFailure) {
  // An unknown target gets the server's 404 answer, with "not found" as its body.
  LoopbackServer server;  // unknown targets: 404 with a body
  Response teapot;
  teapot.status = 500;
  teapot.reason = "Internal Server Error";
  teapot.body = "oops";
  server.Route("/500", teapot);
  WebVisitArgs missing{.url = server.Url("/nothing")};
  // A 404 or 500 is not a failure: the body is returned and statusText is the status line's code
  // and reason.
  EXPECT_EQ(WebVisit(missing), "not found");
  EXPECT_EQ(missing.statusText, "404 Not Found");
  WebVisitArgs broken{.url = server.Url("/500")};
  EXPECT_EQ(WebVisit(broken), "oops");
  EXPECT_EQ(broken.statusText, "500 Internal Server Error");
}

TEST(WebVisitOutputs, ChunkedBodyWithTrailer) {
  LoopbackServer server;
  // 100003 bytes in chunks of 777: 128 full chunks and a last one of 547.
  std::string body(100000, 'x');
  body += "end";
  Response r = Response::Html(body);
  r.chunked = true;
  r.chunkSize = 777;
  server.Route("/c", r);
  WebVisitArgs call{.url = server.Url("/c")};
  EXPECT_EQ(WebVisit(call), body);
  // The figure checks where the line stands in the block, not just that it is there.
  EXPECT_EQ(FindText(call.responseHeaders, "Transfer-Encoding: chunked\r\n"), 43);

  // Trailer lines behind the last chunk are no part of the header block:
  // neither in responseHeaders nor harvested.
  server.Route("/t", Response::Raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   "5\r\nhello\r\n0\r\nX-Trailer: t\r\nSet-Cookie: late=1\r\n"
                                   "Location: /late\r\n\r\n"));
  WebVisitArgs trailer{.url = server.Url("/t"), .timeoutSeconds = 5};
  trailer.location = "kept";
  EXPECT_EQ(WebVisit(trailer), "hello");
  EXPECT_EQ(trailer.statusText, "200 OK");
  EXPECT_EQ(trailer.responseHeaders, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
  // The Set-Cookie and Location in the trailer leave receivedCookies empty and location at its
  // seeded value.
  EXPECT_EQ(trailer.receivedCookies, "");
  EXPECT_EQ(trailer.location, "kept");
}

TEST(WebVisitOutputs, PageDecodedByItsCharset) {
  LoopbackServer server;
  server.Route("/u", Response::Html("<meta charset=\"utf-8\"><p>\xE4\xB8\xAD\xE6\x96\x87</p>"));
  server.Route("/g", Response::Html("<meta charset=gbk><p>\xD6\xD0\xCE\xC4</p>"));
  server.Route("/x", Response::Html("<meta charset=x-unknown><p>\xD6\xD0</p>"));
  // The charset in the meta tag picks the decoding: UTF-8 and GBK bytes become the same Text.
  EXPECT_EQ(WebVisit(server.Url("/u")), Utf8ToText("<meta charset=\"utf-8\"><p>中文</p>"));
  EXPECT_EQ(WebVisit(server.Url("/g")), Utf8ToText("<meta charset=gbk><p>中文</p>"));
  // An unknown charset leaves the bytes as they arrived, with no decoding at all.
  EXPECT_EQ(WebVisit(server.Url("/x")), "<meta charset=x-unknown><p>\xD6\xD0</p>");
}

// A UTF-8 page is decoded while it arrives: in chunks of a few bytes that
// cut its characters anywhere, behind a redirect with a UTF-8 body of its
// own, over TLS, the text is the page's bytes decoded whole.
TEST(WebVisitOutputs, PageDecodedAsItArrivesInAnyPieces) {
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body>";
  while (page.size() < 40000) page += "<p>\xE4\xB8\xAD\xE6\x96\x87 abc \xF0\x9F\x98\x80\xC3\x80</p>\n";
  std::string moved = "<meta charset=utf-8>";
  while (moved.size() < 3000) moved += "\xE7\xA7\xBB";
  LoopbackServer server(LoopbackServer::Options{.tls = true});
  EngineRoutes trust({}, server.CaPem());
  // Chunks of 1 and 7 bytes cut characters at every place; 1024 and 16384 cut them far less often.
  for (std::size_t chunk : {1u, 7u, 1024u, 16384u}) {
    Response r = Response::Html(page, "utf-8");
    r.chunked = true;
    r.chunkSize = chunk;
    server.Route("/p" + std::to_string(chunk), r);
    Response hop = Response::Redirect("/p" + std::to_string(chunk));
    hop.body = moved;
    server.Route("/r" + std::to_string(chunk), hop);
  }
  const Text want = Utf8ToText(page);
  for (std::size_t chunk : {1u, 7u, 1024u, 16384u}) {
    for (const char* start : {"/p", "/r"}) {
      SCOPED_TRACE(std::string(start) + std::to_string(chunk));
      WebVisitArgs call = trust.Call(server.Url(start + std::to_string(chunk)));
      // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print the whole 40000-byte page.
      EXPECT_TRUE(WebVisit(call) == want);
      // declaredCharset reports the final page's charset as declared, in this spelling.
      EXPECT_EQ(call.declaredCharset, "utf-8");
    }
  }
}

TEST(WebVisitOutputs, UnreachedOutputsKeepTheCallersValues) {
  const auto filled = [](Text url) {
    WebVisitArgs a{.url = std::move(url)};
    a.cookies = "c=1";
    a.receivedCookies = "r=1";
    a.responseHeaders = "old headers";
    a.location = "old location";
    a.responseBytes = B("old bytes");
    return a;
  };
  // A failure writes statusText alone.
  WebVisitArgs failed = filled("");
  EXPECT_EQ(WebVisit(failed), "");
  EXPECT_EQ(failed.statusText, Message(EngineFailure::kAddress));
  EXPECT_EQ(failed.cookies, "c=1");
  EXPECT_EQ(failed.receivedCookies, "r=1");
  EXPECT_EQ(failed.responseHeaders, "old headers");
  EXPECT_EQ(failed.location, "old location");
  EXPECT_EQ(failed.responseBytes, B("old bytes"));

  // A success without Location or Set-Cookie keeps location; with the merge
  // off both cookie variables stay, with it on the sent cookies join the jar.
  LoopbackServer server;
  server.Route("/", Response::Html("x"));
  WebVisitArgs ok = filled(server.Url("/"));
  // With the merge off, nothing in this answer touches the cookie fields: both keep their seeded
  // values.
  ok.mergeReceivedCookies = false;
  EXPECT_EQ(WebVisit(ok), "x");
  EXPECT_EQ(ok.location, "old location");
  EXPECT_EQ(ok.receivedCookies, "r=1");
  EXPECT_EQ(ok.cookies, "c=1");
  WebVisitArgs merged = filled(server.Url("/"));
  EXPECT_EQ(WebVisit(merged), "x");
  EXPECT_EQ(merged.location, "old location");
  // With the merge on and nothing received, the old receivedCookies and the caller's jar are
  // joined, received first, and both fields take the joined value.
  EXPECT_EQ(merged.receivedCookies, "r=1; c=1");
  EXPECT_EQ(merged.cookies, "r=1; c=1");
}

// ---------------------------------------------------------------------------
// Redirects and cookies across them

TEST(WebVisitRedirects, FollowedDisabledAndLoop) {
  LoopbackServer server;
  Response hop = Response::Redirect("/final", 302);
  // The hop sets a cookie and has a body, so the followed and stopped cases can show which answer
  // each output comes from.
  hop.headers.push_back("Set-Cookie: hop=1; Path=/");
  hop.body = "moved";
  server.Route("/start", hop);
  server.Route("/final", Response::Html("final page"));
  server.Route("/loop", Response::Redirect("/loop", 301));

  WebVisitArgs followed{.url = server.Url("/start")};
  followed.location = "kept";
  EXPECT_EQ(WebVisit(followed), "final page");
  EXPECT_EQ(followed.statusText, "200 OK");
  // Only the final answer's headers are kept, so the hop's Location line is absent.
  EXPECT_EQ(FindText(followed.responseHeaders, "Location"), -1);
  EXPECT_EQ(followed.location, "kept");      // the final response has none
  // Cookies are harvested only from the final answer; the hop's cookie does not appear here.
  EXPECT_EQ(followed.receivedCookies, "");   // nor any Set-Cookie
  EXPECT_EQ(server.RequestCount(), 2u);

  server.ClearRequests();
  WebVisitArgs stopped{.url = server.Url("/start"), .disableRedirects = true};
  // With redirects off the 302 is the final answer: its body, its status, its Location, and its
  // cookie without the Path attribute.
  EXPECT_EQ(WebVisit(stopped), "moved");
  EXPECT_EQ(stopped.statusText, "302 Found");
  EXPECT_EQ(stopped.location, "/final");
  EXPECT_EQ(stopped.receivedCookies, "hop=1");
  EXPECT_EQ(server.RequestCount(), 1u);

  server.ClearRequests();
  WebVisitArgs loop{.url = server.Url("/loop"), .timeoutSeconds = kLongTimeout};
  auto start = Clock::now();
  // A redirect to itself ends as a no-answer failure after the limit, without waiting on the
  // time-out.
  EXPECT_EQ(WebVisit(loop), "");
  EXPECT_EQ(loop.statusText, Message(EngineFailure::kNoAnswer));
  EXPECT_EQ(server.RequestCount(), 11u);  // the first request and ten redirects
  EXPECT_LT(TimeoutsSince(start, kLongTimeout), kAtOnce);
}

TEST(WebVisitRedirects, NeverFromHttpsDownToHttp) {
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  LoopbackServer plain;
  tls.Route("/down", Response::Redirect("http://weixin.sogou.com/x"));
  tls.Route("/up", Response::Redirect("https://mp.weixin.qq.com/final"));
  tls.Route("/final", Response::Html("secure final"));
  plain.Route("/x", Response::Html("plain"));
  plain.Route("/toTls", Response::Redirect("https://mp.weixin.qq.com/up"));
  EngineRoutes routes({{"mp.weixin.qq.com:443", tls}, {"weixin.sogou.com:80", plain}});

  WebVisitArgs down{.url = "https://mp.weixin.qq.com/down", .timeoutSeconds = 2};
  // The step down to http is refused, but not as a failure: the 302 stands as the final answer,
  // with its Location reported and an empty page.
  EXPECT_EQ(WebVisit(routes.Apply(down)), "");
  EXPECT_EQ(down.statusText, "302 Found");
  EXPECT_EQ(down.location, "http://weixin.sogou.com/x");
  // The refused address is never requested, so the plain server sees nothing.
  EXPECT_EQ(plain.RequestCount(), 0u);

  WebVisitArgs up{.url = "http://weixin.sogou.com/toTls", .timeoutSeconds = 2};
  // Going up from http to https is followed to the end.
  EXPECT_EQ(WebVisit(routes.Apply(up)), "secure final");
  EXPECT_EQ(up.statusText, "200 OK");

  // Up to https and then down again: the step down is refused too.
  plain.Route("/upThenDown", Response::Redirect("https://mp.weixin.qq.com/down"));
  plain.ClearRequests();
  WebVisitArgs upDown{.url = "http://weixin.sogou.com/upThenDown", .timeoutSeconds = 2};
  EXPECT_EQ(WebVisit(routes.Apply(upDown)), "");
  EXPECT_EQ(upDown.statusText, "302 Found");
  EXPECT_EQ(upDown.location, "http://weixin.sogou.com/x");
  // The route is added after the routes object was built; the plain server sees the first request
  // only and not the refused step down.
  EXPECT_EQ(plain.RequestCount(), 1u);  // only the first request
}

TEST(WebVisitRedirects, StepDownRefusedForEveryRedirectAnswer) {
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  LoopbackServer plain;
  plain.Route("/x", Response::Html("plain"));
  tls.Route("/final", Response::Html("secure final"));
  EngineRoutes routes({{"mp.weixin.qq.com:443", tls}, {"weixin.sogou.com:80", plain}});
  // curl follows any 3xx that names a Location, and goes by the first one.
  const auto twoLocations = [](const std::string& first, const std::string& second) {
    Response r = Response::Redirect(first);
    r.headers.push_back("Location: " + second);
    return r;
  };
  struct Case {
    const char* name;
    Response secureAnswer;
    Text wantPage, wantStatus, wantLocation;
  };
  // Redirect answers with the reason "Found" whatever the code, hence "304 Found" and "399 Found".
  const Case cases[] = {
      {"300", Response::Redirect("http://weixin.sogou.com/x", 300), "", "300 Found",
       "http://weixin.sogou.com/x"},
      {"304", Response::Redirect("http://weixin.sogou.com/x", 304), "", "304 Found",
       "http://weixin.sogou.com/x"},
      {"305", Response::Redirect("http://weixin.sogou.com/x", 305), "", "305 Found",
       "http://weixin.sogou.com/x"},
      {"a 3xx curl has no name for", Response::Redirect("http://weixin.sogou.com/x", 399), "",
       "399 Found", "http://weixin.sogou.com/x"},
      {"first Location down, second up",
       twoLocations("http://weixin.sogou.com/x", "https://mp.weixin.qq.com/final"), "",
       "302 Found", "https://mp.weixin.qq.com/final"},
      {"first Location up, second down",
       twoLocations("https://mp.weixin.qq.com/final", "http://weixin.sogou.com/x"),
       "secure final", "200 OK", "kept"},
  };
  // Each time up from http first, so that curl's own protocol list for the
  // later hops would still allow http.
  plain.Route("/up", Response::Redirect("https://mp.weixin.qq.com/answer"));
  // Every case starts on plain http and goes up to the TLS server's "/answer", so the step down
  // would be the third hop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tls.Route("/answer", c.secureAnswer);
    plain.ClearRequests();
    WebVisitArgs call{.url = "http://weixin.sogou.com/up", .timeoutSeconds = 2};
    call.location = "kept";
    EXPECT_EQ(WebVisit(routes.Apply(call)), c.wantPage);
    EXPECT_EQ(call.statusText, c.wantStatus);
    EXPECT_EQ(call.location, c.wantLocation);  // the last Location line of the final answer
    // Besides the first request no later hop reaches the plain server, which shows the step down
    // was refused in every case.
    EXPECT_EQ(plain.RequestCount(), 1u);        // only the first request
  }
}

TEST(WebVisitRedirects, AnswersCurlCannotFollow) {
  LoopbackServer server;
  // Builds a 302 whose only header is the given line, so a Location with no address or a malformed
  // one can be sent.
  const auto withLocationLine = [](const std::string& line) {
    Response r;
    r.status = 302;
    r.reason = "Found";
    r.headers.push_back(line);
    r.body = "moved";
    return r;
  };
  struct Case {
    const char* name;
    Response answer;
    Text wantPage, wantStatus, wantLocation;
  };
  const Case cases[] = {
      // No address to go to: the 3xx itself is the final answer.
      {"empty Location value", withLocationLine("Location: "), "moved", "302 Found", ""},
      {"Location without a value or blank", withLocationLine("Location:"), "moved", "302 Found",
       "kept"},
      // An address to go to that cannot be used: the redirect fails.
      {"Location that does not parse", Response::Redirect("http://[::1/x"), "",
       Message(EngineFailure::kNoAnswer), "kept"},
      {"Location with a scheme not followed", Response::Redirect("ftp://127.0.0.1/x"), "",
       Message(EngineFailure::kNoAnswer), "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Route("/r", c.answer);
    server.ClearRequests();
    WebVisitArgs call{.url = server.Url("/r"), .timeoutSeconds = kLongTimeout};
    call.location = "kept";
    auto start = Clock::now();
    // One request and no time-out wait in every case: an unusable address fails at once rather
    // than being tried.
    EXPECT_EQ(WebVisit(call), c.wantPage);
    EXPECT_EQ(call.statusText, c.wantStatus);
    EXPECT_EQ(call.location, c.wantLocation);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_LT(TimeoutsSince(start, kLongTimeout), kAtOnce);  // not after the time-out
  }
}

TEST(WebVisitRedirects, CookieEngineOnlyWithAJar) {
  LoopbackServer server;
  Response hop = Response::Redirect("/next");
  hop.headers.push_back("Set-Cookie: s=1; Path=/");
  server.Route("/first", hop);
  server.Route("/next", Response::Html("next"));

  // Without a jar no cookie engine runs, so the hop's Set-Cookie is not sent on the next request.
  WebVisitArgs noJar{.url = server.Url("/first")};
  EXPECT_EQ(WebVisit(noJar), "next");
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_FALSE(server.Requests()[1].HasHeader("Cookie"));

  server.ClearRequests();
  // Any non-empty jar turns the engine on; "a=0" is sent on the first request as the Cookie line.
  WebVisitArgs jar{.url = server.Url("/first"), .cookies = "a=0"};
  EXPECT_EQ(WebVisit(jar), "next");
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.Requests()[0].Header("Cookie"), "a=0");
  // curl's engine carries s=1 across the hop, next to the block's own line.
  std::string second = server.Requests()[1].HeaderBlock();
  EXPECT_NE(second.find("Cookie: a=0\r\n"), std::string::npos);
  EXPECT_NE(second.find("s=1"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Failures

TEST(WebVisitFailures, UnusableAddressesConnectNothing) {
  LoopbackServer server;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  // Each address is refused before any connection: empty, no scheme or an unsupported one, no
  // host, a space, leading space, tab, control byte, DEL, and an unclosed bracket.
  const Text addresses[] = {
      "",
      "127.0.0.1:" + std::to_string(server.Port()) + "/",  // no scheme
      "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "http://",
      "http:///path",
      "http:path",
      "http:/path",
      "https://?q",
      base + "/a b",
      " " + base + "/",
      base + "/\t",
      base + "/a\x01" "b",
      base + "/\x7F",
      "http://[::1/",
  };
  for (const Text& url : addresses) {
    SCOPED_TRACE(url);
    WebVisitArgs call{.url = url};
    EXPECT_EQ(WebVisit(call), "");
    EXPECT_EQ(call.statusText, Message(EngineFailure::kAddress));
  }
  // Across all of them the server saw no connection.
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST(WebVisitFailures, NonAsciiAddressGoesOutPercentEncoded) {
  LoopbackServer server;
  // The route matches only the percent-encoded target, so "found" proves the encoding was done.
  server.Route("/s?q=%E4%B8%AD", Response::Html("found"));
  // "中" as Text (GB18030 D6 D0) is sent as its UTF-8 bytes, percent-encoded.
  EXPECT_EQ(WebVisit(server.Url("/s?q=") + "\xD6\xD0"), "found");
}

TEST(WebVisitFailures, SendFailures) {
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  tls.SetFallback([](const Request&) { return Response::Html("should not be read"); });
  // A CA made for the right host name but not the one behind the TLS server, so its certificate
  // stays untrusted.
  testing::TlsMaterial stranger = testing::MakeTlsMaterial({"mp.weixin.qq.com"});
  struct Case {
    const char* name;
    Text url;
    std::vector<HostRoute> routes;
    std::optional<std::string> trust;
  };
  const Case cases[] = {
      {"refused connection",
       "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/", {}, {}},
      // A 64-letter label fails inside the resolver: no query leaves the machine.
      {"name that does not resolve", "http://" + std::string(64, 'a') + ".invalid/", {}, {}},
      {"certificate from an untrusted root", "https://mp.weixin.qq.com/s",
       {{"mp.weixin.qq.com:443", tls}}, stranger.caPem},
      {"certificate without the host's name", "https://other.example/s",
       {{"other.example:443", tls}}, {}},
      // libcurl will not build a request head of 1 MiB or more.
      {"address too long to send", tls.Url("/s/") + std::string(1 << 20, 'a'), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own routes and trust; an empty optional gives no extra CA.
    EngineRoutes routes(c.routes, c.trust);
    WebVisitArgs call{.url = c.url, .timeoutSeconds = kLongTimeout};
    routes.Apply(call);
    auto start = Clock::now();
    EXPECT_EQ(WebVisit(call), "");
    // On failure errorDetail is printed beside the check, to show which step failed.
    EXPECT_EQ(call.statusText, Message(EngineFailure::kSend)) << call.errorDetail;
    EXPECT_LT(TimeoutsSince(start, kLongTimeout), kAtOnce);  // not after the time-out
  }
  // None of the cases got as far as sending a request to the TLS server.
  EXPECT_EQ(tls.RequestCount(), 0u);
}

TEST(WebVisitFailures, TlsHandshakeThatNeverEndsIsBounded) {
  LoopbackServer plain;  // reads the ClientHello as a request that never ends
  // A plain server takes the place of the TLS one: the handshake never completes and only the 1 s
  // time-out ends it.
  EngineRoutes routes({{"mp.weixin.qq.com:443", plain}});
  WebVisitArgs call{.url = "https://mp.weixin.qq.com/s", .timeoutSeconds = 1};
  routes.Apply(call);
  auto start = Clock::now();
  EXPECT_EQ(WebVisit(call), "");
  double took = TimeoutsSince(start, 1);
  EXPECT_EQ(call.statusText, Message(EngineFailure::kSend));
  EXPECT_GE(took, kWaitedOut);
  EXPECT_LE(took, kBounded);
}

TEST(WebVisitFailures, NoAnswer) {
  LoopbackServer server;
  Response silent;
  silent.neverAnswer = true;
  server.Route("/silent", silent);
  // Raw with nothing closes the connection without a byte; the garbage and bad status answers
  // cannot be read as a status line.
  server.Route("/hangup", Response::Raw(""));
  server.Route("/garbage", Response::Raw("garbage\r\n\r\nmore"));
  server.Route("/badstatus", Response::Raw("HTTP/1.1 abc\r\n\r\n"));
  // Only an interim answer, then silence or a hang-up: the answer never came.
  Response interim;
  interim.status = 100;
  interim.reason = "Continue";
  // Sends the 100 head and then nothing, so the call must wait out its 1 s time-out.
  interim.stallAfter = 0;
  server.Route("/interim-silence", interim);
  server.Route("/interim-hangup", Response::Raw("HTTP/1.1 100 Continue\r\n\r\n"));
  // A short time-out where the wait is the point, a long one where failing
  // at once is; bounds in time-outs.
  struct Case {
    const char* path;
    int timeout;
    double minTimeouts, maxTimeouts;
  };
  const Case cases[] = {
      {"/silent", 1, kWaitedOut, kBounded},
      {"/hangup", kLongTimeout, 0, kAtOnce},
      {"/garbage", kLongTimeout, 0, kAtOnce},
      {"/badstatus", kLongTimeout, 0, kAtOnce},
      {"/interim-silence", 1, kWaitedOut, kBounded},
      {"/interim-hangup", kLongTimeout, 0, kAtOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebVisitArgs call{.url = server.Url(c.path), .timeoutSeconds = c.timeout};
    // No answer means no headers, so the seeded value must stay.
    call.responseHeaders = "kept";
    auto start = Clock::now();
    EXPECT_EQ(WebVisit(call), "");
    double took = TimeoutsSince(start, c.timeout);
    EXPECT_EQ(call.statusText, Message(EngineFailure::kNoAnswer));
    EXPECT_EQ(call.responseHeaders, "kept");
    EXPECT_GE(took, c.minTimeouts);
    EXPECT_LE(took, c.maxTimeouts);
  }
}

TEST(WebVisitFailures, SlowButWithinTheLimitIsFine) {
  LoopbackServer server;
  Response slow = Response::Html("late");
  // With a 2 s time-out the 1.2 s wait must still succeed.
  slow.delay = milliseconds(1200);  // 0.6 of the time-out
  server.Route("/slow", slow);
  WebVisitArgs call{.url = server.Url("/slow"), .timeoutSeconds = 2};
  EXPECT_EQ(WebVisit(call), "late");
  EXPECT_EQ(call.statusText, "200 OK");
}

TEST(WebVisitFailures, AnyTimeoutValueIsAccepted) {
  LoopbackServer server;
  server.Route("/", Response::Html("ok"));
  // Zero, negative and the largest int are all taken: none is refused and none ends the call
  // before the answer.
  for (int seconds : {0, -3, 1, 30, 86400, 2147483647}) {
    SCOPED_TRACE(seconds);
    WebVisitArgs call{.url = server.Url("/"), .timeoutSeconds = seconds};
    EXPECT_EQ(WebVisit(call), "ok");
    EXPECT_EQ(call.statusText, "200 OK");
  }
}

TEST(WebVisitFailures, BodyBrokenOffKeepsWhatArrived) {
  LoopbackServer plain;
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  const std::string body = std::string(30, 'a') + std::string(70, 'b');
  Response cut = Response::Html(body);
  // closeAfter and stallAfter count body bytes: the first 30, all 'a', are sent before the close
  // or the stall.
  cut.closeAfter = 30;
  Response stall = Response::Html(body);
  stall.stallAfter = 30;
  Response chunkCut = Response::Html(body);
  chunkCut.chunked = true;
  chunkCut.chunkSize = 10;
  // Each chunk here is "a\r\n", ten bytes and "\r\n", 15 bytes, so 45 bytes end after three
  // chunks: the 30 'a' bytes.
  chunkCut.closeAfter = 3 * 15;  // three chunks of "a\r\n" + 10 bytes + "\r\n"
  for (LoopbackServer* s : {&plain, &tls}) {
    s->Route("/cut", cut);
    s->Route("/stall", stall);
    s->Route("/chunkcut", chunkCut);
  }
  // The plain calls get the CA too; it is only used over TLS.
  EngineRoutes trust({}, tls.CaPem());
  struct Case {
    const char* path;
    int timeout;
    double minTimeouts, maxTimeouts;
  };
  const Case cases[] = {{"/cut", kLongTimeout, 0, kAtOnce},
                        {"/stall", 1, kWaitedOut, kBounded},
                        {"/chunkcut", kLongTimeout, 0, kAtOnce}};
  for (LoopbackServer* s : {&plain, &tls}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(s->Url(c.path));
      WebVisitArgs call{.url = s->Url(c.path), .timeoutSeconds = c.timeout};
      trust.Apply(call);
      auto start = Clock::now();
      // All three cases over both transports return the 30 bytes that arrived and a 200 status,
      // whether the connection closed or stalled.
      EXPECT_EQ(WebVisit(call), std::string(30, 'a'));
      double took = TimeoutsSince(start, c.timeout);
      EXPECT_EQ(call.responseBytes, B(std::string(30, 'a')));
      // The status text replaces the read failure's message.
      EXPECT_EQ(call.statusText, "200 OK") << call.errorDetail;
      EXPECT_GE(took, c.minTimeouts);
      EXPECT_LE(took, c.maxTimeouts);
    }
  }
}

// ---------------------------------------------------------------------------
// Bad input from the server

TEST(WebVisitBadInput, LargeBodyAndLongHeaderLine) {
  LoopbackServer server;
  // 50 MiB of 'z' with "<html>" in front and no charset, so the text must equal the bytes one for
  // one.
  std::string big(50u << 20, 'z');
  big.replace(0, 6, "<html>");
  server.Route("/big", Response::Html(big));
  Response longLine = Response::Html("short");
  // A single 64 KiB header line must arrive whole, in responseHeaders with its line end.
  longLine.headers.push_back("X-Long: " + std::string(64 * 1024, 'v'));
  server.Route("/long", longLine);

  WebVisitArgs large{.url = server.Url("/big"), .timeoutSeconds = 5};
  Text page = WebVisit(large);
  EXPECT_EQ(page.size(), big.size());
  EXPECT_TRUE(page == big);
  EXPECT_EQ(large.responseBytes.size(), big.size());

  WebVisitArgs header{.url = server.Url("/long"), .timeoutSeconds = 2};
  EXPECT_EQ(WebVisit(header), "short");
  EXPECT_NE(header.responseHeaders.find("X-Long: " + std::string(64 * 1024, 'v') + "\r\n"),
            std::string::npos);
}

TEST(WebVisitBadInput, AThousandSetCookieLines) {
  LoopbackServer server;
  Response r = Response::Html("jar");
  for (int i = 0; i < 1000; ++i) r.headers.push_back("Set-Cookie: c" + std::to_string(i) + "=v");
  server.Route("/", r);
  // The jar "mine=1" turns on the merge, so the received 1000 pairs and the caller's one make
  // 1001.
  WebVisitArgs call{.url = server.Url("/"), .cookies = "mine=1", .timeoutSeconds = 2};
  EXPECT_EQ(WebVisit(call), "jar");
  EXPECT_EQ(SplitText(call.receivedCookies, "; ").Size(), 1001);
  // The received pairs come first in their order, then the caller's: the last 14 characters are
  // "c999=v; mine=1".
  EXPECT_EQ(TextRight(call.cookies, 14), "c999=v; mine=1");
}

TEST(WebVisitBadInput, ZeroBytesAroundTheMetaTag) {
  LoopbackServer server;
  const std::string zhUtf8 = "\xE4\xB8\xAD";
  // A zero byte before the meta tag, with 20 bytes of tag and 3 of UTF-8 after it.
  server.Route("/before", Response::Html(std::string("\0", 1) + "<meta charset=utf-8>" + zhUtf8));
  server.Route("/after", Response::Html("<meta charset=utf-8>" + zhUtf8 + std::string("\0", 1) +
                                        "rest"));
  WebVisitArgs before{.url = server.Url("/before")};
  // The text stops at the leading zero byte, so it is empty, while responseBytes keeps all 24
  // bytes.
  EXPECT_EQ(WebVisit(before), "");
  EXPECT_EQ(before.responseBytes.size(), 1u + 20 + 3);
  WebVisitArgs after{.url = server.Url("/after")};
  // The text is decoded up to the zero byte and ends there; the 28 bytes stay whole in
  // responseBytes.
  EXPECT_EQ(WebVisit(after), Utf8ToText("<meta charset=utf-8>中"));
  EXPECT_EQ(after.responseBytes.size(), 20u + 3 + 1 + 4);
}

}  // namespace
}  // namespace gavrel
