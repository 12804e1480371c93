// The inputs and outputs a batch and the window's cancel button use, against
// real loopback servers: the cancel flag, the roots file and CONNECT_TO
// entries (the command line's --cacert and --connect-to), the final address,
// the failure kind with curl's own words, and calls on two threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/http.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"
#include "tests/support/tunnel_proxy.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HostRoute;
using testing::LoopbackServer;
using testing::Request;
using testing::Response;
using testing::EngineRoutes;

// Whether part is in text, ASCII case ignored (the TLS library writes
// "certificate" or "CertGetCertificateChain").
bool Contains(const std::string& text, const std::string& part) {
  // Each char goes through unsigned char before std::tolower, since a negative char (any byte
  // above 0x7F, as in UTF-8 text) is undefined there; only ASCII letters fold, and other bytes
  // must match exactly.
  const auto sameLetter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  // std::search returns the start of text for an empty part, which equals text.end() when text is
  // empty too, so without the part.empty() clause Contains("", "") would be false; the clause
  // makes an empty part match any text.
  return std::search(text.begin(), text.end(), part.begin(), part.end(), sameLetter) !=
             text.end() ||
         part.empty();
}

// A file in the test's temporary directory, removed again.
class TempFile {
 public:
  // u8path reads the name as UTF-8 rather than in the native narrow encoding, so a name in Chinese
  // characters becomes the intended file in gtest's temporary directory.
  TempFile(const std::string& utf8Name, const std::string& content)
      : path_(std::filesystem::path(::testing::TempDir()) / std::filesystem::u8path(utf8Name)) {
    // Binary mode writes content byte for byte; the temporary stream is flushed and closed at the
    // end of this statement, before any call reads the file.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() {
    // The error_code overload of remove does not throw, so this destructor cannot throw while a
    // failing test unwinds, and a file already gone is simply ignored.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // Copies are forbidden because each copy's destructor would remove the same file, deleting it
  // under the other.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // The path as the program passes it: in its own code page.
  [[nodiscard]] Text AsText() const { return Utf8ToText(path_.u8string()); }

 private:
  std::filesystem::path path_;
};

// ---------------------------------------------------------------------------
// Cancel

// Where the flag is set: before the call, by the server once the request
// arrived, or by another thread while the call waits (the window's way: its
// stop button sets the flag of a run on a worker thread).
enum class CancelFrom { kBefore, kServer, kOtherThread };

// Every row must end WebVisit with the cancel message and kind, measured from the moment the flag
// was first set, and must leave the caller's earlier response bytes and headers untouched.
TEST(WebVisitCancel, EndsTheCallWithItsOwnMessage) {
  LoopbackServer plain;
  constexpr int kTimeout = 10;
  std::atomic<bool> cancel{false};
  // Holds the steady clock's tick count at the first set, as a rep so it fits in an atomic read by
  // the main thread; 0 means not set yet.
  std::atomic<Clock::rep> setAt{0};
  const auto setFlag = [&] {
    // exchange lets only the first caller record the time, so a second set (a repeated server
    // callback, say) cannot move setAt later and shrink the measured delay.
    if (cancel.exchange(true)) return;
    setAt = Clock::now().time_since_epoch().count();
  };
  // The server cancels as it reads the request, then answers as the route says.
  const auto cancelling = [&](Response r) {
    // The handler keeps setFlag by reference and the response by value; it is installed as the
    // server's fallback and removed again at the end of each row.
    return [&setFlag, r](const Request&) {
      setFlag();
      return r;
    };
  };
  Response silent;
  silent.neverAnswer = true;
  Response stalled = Response::Html(std::string(1000, 'a'));
  stalled.stallAfter = 10;
  Response slow = Response::Html("late");
  // Half the time-out, 5000 ms: long enough that a call to /slow is still waiting when the other
  // thread sets the flag.
  slow.delay = std::chrono::milliseconds(kTimeout * 1000 / 2);
  struct Case {
    const char* name;
    CancelFrom from;
    std::optional<Response> answer;  // for kServer; else the path is slow
    bool https;                      // to a plain server: a handshake that never ends
  };
  const Case cases[] = {
      {"set before the call: nothing connected", CancelFrom::kBefore, std::nullopt, false},
      {"while waiting for the answer", CancelFrom::kServer, silent, false},
      {"while the body stalls", CancelFrom::kServer, stalled, false},
      {"from another thread while the answer is slow", CancelFrom::kOtherThread, std::nullopt,
       false},
      {"from another thread during a TLS handshake", CancelFrom::kOtherThread, std::nullopt,
       true},
  };
  plain.Route("/slow", slow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // cancel and setAt are shared by all rows, so each row starts from a clear flag and no
    // recorded time.
    cancel = false;
    setAt = 0;
    const std::size_t connectionsBefore = plain.ConnectionCount();
    // Only server rows install the cancelling fallback; "/cancel" has no route of its own, so it
    // reaches that fallback.
    if (c.answer) plain.SetFallback(cancelling(*c.answer));
    std::optional<EngineRoutes> routes;
    Text url = plain.Url(c.answer ? "/cancel" : "/slow");
    if (c.https) {
      // The route sends the TLS client to the plain server, which speaks no TLS, so the handshake
      // waits until cancelled or timed out.
      routes.emplace(std::vector<HostRoute>{{"mp.weixin.qq.com:443", plain}});
      url = "https://mp.weixin.qq.com/s";
    }
    if (c.from == CancelFrom::kBefore) setFlag();
    WebVisitArgs call{.url = url, .timeoutSeconds = kTimeout};
    if (routes) routes->Apply(call);
    call.cancel = &cancel;
    // Sentinel values: a cancelled call must leave responseBytes and responseHeaders as they were,
    // while it still overwrites statusText, failure and finalAddress.
    call.responseBytes = {'k'};
    call.responseHeaders = "kept";
    std::thread canceller;
    if (c.from == CancelFrom::kOtherThread) {
      // Well inside the wait: the slow answer and the handshake take the
      // whole time-out.
      canceller = std::thread([&] {
        // 10 * 1000 / 50 = 200 ms, far inside the 5000 ms delay of /slow and the handshake's wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(kTimeout * 1000 / 50));
        setFlag();
      });
    }
    EXPECT_EQ(WebVisit(call), "");
    const Clock::time_point returned = Clock::now();
    // Joining after taking the return time keeps the join out of the measurement; a still-joinable
    // std::thread destroyed at the end of the row would call std::terminate.
    if (canceller.joinable()) canceller.join();
    EXPECT_EQ(call.statusText, EngineMessage(EngineFailure::kCancelled));
    EXPECT_EQ(call.failure, NetFailure::kCancelled);
    EXPECT_EQ(call.finalAddress, "");
    EXPECT_EQ(call.responseBytes, Bytes{'k'});  // nothing of a cancelled answer
    EXPECT_EQ(call.responseHeaders, "kept");
    // A non-zero time proves the flag really was set on this row's path, including by the server.
    ASSERT_NE(setAt.load(), 0);
    const double afterCancel = std::chrono::duration<double>(
        returned - Clock::time_point(Clock::duration(setAt.load()))).count();
    // The limit is 10 / 20.0 = 0.5 s after the flag was set, so a call that ends only by timing
    // out fails here.
    EXPECT_LT(afterCancel, kTimeout / 20.0);  // a slice or two, far from any time-out
    if (c.from == CancelFrom::kBefore) {
      // With the flag set before the call, the server must not even see a connection.
      EXPECT_EQ(plain.ConnectionCount(), connectionsBefore);
    }
    // Clearing the fallback keeps the next row from cancelling through the server and drops the
    // handler that refers to setFlag.
    plain.SetFallback({});
  }
}

// A cancel pointer to a flag that stays false must give an ordinary exchange.
TEST(WebVisitCancel, AFlagLeftFalseChangesNothing) {
  LoopbackServer server;
  server.Route("/p", Response::Html("page"));
  std::atomic<bool> cancel{false};
  WebVisitArgs call{.url = server.Url("/p")};
  call.cancel = &cancel;
  EXPECT_EQ(WebVisit(call), "page");
  EXPECT_EQ(call.statusText, "200 OK");
  EXPECT_EQ(call.failure, NetFailure::kNone);
}

// ---------------------------------------------------------------------------
// Failure kinds and curl's words

TEST(WebVisitFailureKind, EachFailureSaysWhatHappened) {
  LoopbackServer plain;
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  tls.SetFallback([](const Request&) { return Response::Html("should not be read"); });
  Response silent;
  silent.neverAnswer = true;
  plain.Route("/silent", silent);
  // An empty raw answer: the server closes without sending anything, which curl reports as an
  // empty reply.
  plain.Route("/hangup", Response::Raw(""));
  Response stall = Response::Html(std::string(100, 'b'));
  // stall keeps the connection open and silent after part of the body, so it ends by timing out;
  // cut closes it instead, ending at once.
  stall.stallAfter = 30;
  plain.Route("/stall", stall);
  Response cut = Response::Html(std::string(100, 'b'));
  cut.closeAfter = 30;
  plain.Route("/cut", cut);
  plain.Route("/ok", Response::Html("ok"));
  plain.Route("/moved", Response::Redirect("/ok"));
  LoopbackServer refusingProxy;
  // A proxy that answers 403 to every request, the tunnel request included.
  refusingProxy.SetFallback([](const Request&) {
    Response r;
    r.status = 403;
    r.reason = "Forbidden";
    return r;
  });
  // A root made apart from the TLS server's own material, for the same host name; given as the
  // only trusted root, it does not vouch for the server's certificate.
  testing::TlsMaterial stranger = testing::MakeTlsMaterial({"mp.weixin.qq.com"});
  // A loopback port with no listener, used both for the refused connection and for the proxy that
  // is not there.
  const std::string unusedPort = std::to_string(testing::UnusedLoopbackPort());
  // One second keeps the rows that must time out short.
  constexpr int kTimeout = 1;  // the waits that are the point take this long
  struct Case {
    const char* name;
    Text url;
    Text proxy;
    std::vector<HostRoute> routes;
    std::optional<std::string> trust;
    Text wantStatus;
    NetFailure wantKind;
    std::string wantDetail;  // a part of errorDetail; "" means errorDetail is ""
    Text wantFinal;
  };
  const Case cases[] = {
      {"whole answer", plain.Url("/ok"), "", {}, {}, "200 OK", NetFailure::kNone, "",
       plain.Url("/ok")},
      {"after a redirect: the last hop's address", plain.Url("/moved"), "", {}, {}, "200 OK",
       NetFailure::kNone, "", plain.Url("/ok")},
      {"refused connection", "http://127.0.0.1:" + unusedPort + "/", "", {}, {},
       EngineMessage(EngineFailure::kSend), NetFailure::kRefused,
       "Failed to connect to 127.0.0.1 port " + unusedPort, ""},
      {"name that does not resolve", "http://" + std::string(64, 'a') + ".invalid/", "", {}, {},
       EngineMessage(EngineFailure::kSend), NetFailure::kNameLookup, "resolve", ""},
      {"certificate from an untrusted root", "https://mp.weixin.qq.com/s", "",
       {{"mp.weixin.qq.com:443", tls}}, stranger.caPem, EngineMessage(EngineFailure::kSend),
       NetFailure::kCertificate, "certificate", ""},
      {"certificate without the host's name", "https://other.example/s", "",
       {{"other.example:443", tls}}, {}, EngineMessage(EngineFailure::kSend),
       NetFailure::kCertificate, "other.example", ""},
      {"TLS handshake that never ends", "https://mp.weixin.qq.com/s", "",
       {{"mp.weixin.qq.com:443", plain}}, {}, EngineMessage(EngineFailure::kSend),
       NetFailure::kTimeout, "timeout", ""},
      {"no answer", plain.Url("/silent"), "", {}, {}, EngineMessage(EngineFailure::kNoAnswer),
       NetFailure::kTimeout, "timed out", ""},
      {"hung up without an answer", plain.Url("/hangup"), "", {}, {},
       EngineMessage(EngineFailure::kNoAnswer), NetFailure::kOther, "Empty reply", ""},
      {"body stalled: the status stays, the kind tells", plain.Url("/stall"), "", {}, {},
       "200 OK", NetFailure::kTimeout, "timed out", plain.Url("/stall")},
      {"body cut off", plain.Url("/cut"), "", {}, {}, "200 OK", NetFailure::kOther, "",
       plain.Url("/cut")},
      {"proxy refuses the tunnel", "https://mp.weixin.qq.com/s",
       "127.0.0.1:" + std::to_string(refusingProxy.Port()), {}, {},
       EngineMessage(EngineFailure::kSend), NetFailure::kProxy, "403", ""},
      {"nothing listens at the proxy's port", "http://weixin.sogou.com/",
       "127.0.0.1:" + unusedPort, {}, {}, EngineMessage(EngineFailure::kSend),
       NetFailure::kProxy, "Failed to connect", ""},
      {"unusable address", "ftp://127.0.0.1/", "", {}, {}, EngineMessage(EngineFailure::kAddress),
       NetFailure::kOther, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EngineRoutes turns the row's host routes and trusted root into the call's connect-to entries
    // and roots; Apply writes them into the call.
    EngineRoutes routes(c.routes, c.trust);
    WebVisitArgs call{.url = c.url, .proxy = c.proxy, .timeoutSeconds = kTimeout};
    routes.Apply(call);
    // Stale outputs of an earlier call are replaced on every path.
    call.failure = NetFailure::kTls;
    call.errorDetail = "stale";
    call.finalAddress = "stale";
    WebVisit(call);
    EXPECT_EQ(call.statusText, c.wantStatus);
    EXPECT_EQ(call.failure, c.wantKind);
    EXPECT_EQ(call.finalAddress, c.wantFinal);
    // An empty wantDetail matches any errorDetail here; the branches below carry the stricter
    // checks.
    EXPECT_TRUE(Contains(call.errorDetail, c.wantDetail)) << call.errorDetail;
    if (c.wantKind == NetFailure::kNone) {
      EXPECT_EQ(call.errorDetail, "");
    } else if (c.wantStatus != EngineMessage(EngineFailure::kAddress)) {
      EXPECT_NE(call.errorDetail, "");  // every network failure says something
    }
  }
  EXPECT_EQ(tls.RequestCount(), 0u);
}

// ---------------------------------------------------------------------------
// The roots file and CONNECT_TO entries: the command line's real inputs

TEST(WebVisitRoots, CaCertFileAndConnectTo) {
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  tls.RoutePath("/s", Response::Html("secure page"));
  // A connect-to entry of four colon-separated parts: the requested host and port, then the
  // loopback address and the TLS server's real port.
  const std::string route = "mp.weixin.qq.com:443:127.0.0.1:" + std::to_string(tls.Port());
  TempFile root("root.pem", tls.CaPem());
  TempFile chineseName("\xE6\xA0\xB9\xE8\xAF\x81\xE4\xB9\xA6.pem", tls.CaPem());  // 根证书.pem
  // The test root comes second, after an unrelated one, so the whole bundle must be read, not only
  // its first certificate.
  TempFile bundle("bundle.pem", testing::MakeTlsMaterial({"x"}).caPem + tls.CaPem());
  TempFile strangerRoot("stranger.pem", testing::MakeTlsMaterial({"mp.weixin.qq.com"}).caPem);
  // Named .pem but holds no certificate at all.
  TempFile notPem("empty.pem", "no certificate here\n");
  struct Case {
    const char* name;
    Text caCertFile;
    std::vector<Text> connectTo;
    Text wantPage, wantStatus;
    NetFailure wantKind;
    std::string wantDetail;  // part of errorDetail
    bool connects;
  };
  const Case cases[] = {
      {"trusted by the file, routed by the entry", root.AsText(), {route}, "secure page",
       "200 OK", NetFailure::kNone, "", true},
      {"a file named in Chinese", chineseName.AsText(), {route}, "secure page", "200 OK",
       NetFailure::kNone, "", true},
      {"the root second in a bundle", bundle.AsText(), {route}, "secure page", "200 OK",
       NetFailure::kNone, "", true},
      {"an entry for another host first", root.AsText(),
       {"weixin.sogou.com:80:127.0.0.1:1", route}, "secure page", "200 OK", NetFailure::kNone, "",
       true},
      {"a file with another root", strangerRoot.AsText(), {route}, "",
       EngineMessage(EngineFailure::kSend), NetFailure::kCertificate, "", true},
      {"a file that does not exist", root.AsText() + ".missing", {route}, "",
       EngineMessage(EngineFailure::kSend), NetFailure::kCertificate, "root.pem.missing", false},
      {"a file without a certificate", notPem.AsText(), {route}, "",
       EngineMessage(EngineFailure::kSend), NetFailure::kCertificate, "No PEM certificate", false},
      {"a directory", Utf8ToText(::testing::TempDir()), {route}, "",
       EngineMessage(EngineFailure::kSend), NetFailure::kCertificate, "CA certificate file",
       false},
      // curl itself would skip these and look the real name up: refused here.
      {"an entry without its four parts", root.AsText(), {"garbage"}, "",
       EngineMessage(EngineFailure::kRequest), NetFailure::kOther, "garbage", false},
      {"an entry with a port that is no number", root.AsText(),
       {"mp.weixin.qq.com:https:127.0.0.1:" + std::to_string(tls.Port())}, "",
       EngineMessage(EngineFailure::kRequest), NetFailure::kOther, "connect-to", false},
      {"an entry with a zero byte", root.AsText(), {route + std::string(1, '\0') + "x"}, "",
       EngineMessage(EngineFailure::kRequest), NetFailure::kOther, "connect-to", false},
      {"an IPv6 target in brackets is an entry", root.AsText(),
       {"mp.weixin.qq.com:443:[::1]:1", route}, "", EngineMessage(EngineFailure::kSend),
       NetFailure::kRefused, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tls.ClearRequests();
    // Comparing connection counts before and after tells whether this row reached the server at
    // all.
    const std::size_t before = tls.ConnectionCount();
    WebVisitArgs call{.url = "https://mp.weixin.qq.com/s?x=1", .timeoutSeconds = 5};
    call.caCertFile = c.caCertFile;
    // In the last row the first entry matching the host sends the call to [::1]:1 and is refused,
    // and the good route after it is not tried.
    call.connectTo = c.connectTo;
    EXPECT_EQ(WebVisit(call), c.wantPage);
    EXPECT_EQ(call.statusText, c.wantStatus);
    EXPECT_EQ(call.failure, c.wantKind);
    EXPECT_TRUE(Contains(call.errorDetail, c.wantDetail)) << call.errorDetail;
    // Bad roots files and bad entries must fail before connecting; an untrusted root connects and
    // then fails in the handshake.
    EXPECT_EQ(tls.ConnectionCount() > before, c.connects);
    // Failing rows stop here; the remaining checks need a completed exchange.
    if (c.wantKind != NetFailure::kNone) continue;
    // The final address is the one requested, query included, not the loopback address the entry
    // routed to.
    EXPECT_EQ(call.finalAddress, "https://mp.weixin.qq.com/s?x=1");
    ASSERT_EQ(tls.RequestCount(), 1u);
    // The Host header carries the requested name, even though the connection went to 127.0.0.1.
    EXPECT_EQ(tls.Requests()[0].Header("Host"), "mp.weixin.qq.com");
  }
}

// Without a roots file the engine trusts the system's roots, which do not
// know the test root: refused before any request is sent.
TEST(WebVisitRoots, SystemRootsDoNotKnowTheTestRoot) {
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  tls.SetFallback([](const Request&) { return Response::Html("should not be read"); });
  // The empty roots string leaves the engine with the system's roots, so only the host route is
  // added.
  EngineRoutes routes({{"mp.weixin.qq.com:443", tls}}, std::string());  // connect-to alone
  WebVisitArgs call = routes.Call("https://mp.weixin.qq.com/s?x=1");
  call.timeoutSeconds = 5;
  // Nothing is returned and the server reads no request: the certificate check fails inside the
  // handshake.
  EXPECT_EQ(WebVisit(call), "");
  EXPECT_EQ(call.statusText, EngineMessage(EngineFailure::kSend)) << call.errorDetail;
  EXPECT_EQ(call.failure, NetFailure::kCertificate);
  EXPECT_EQ(tls.RequestCount(), 0u);
}

// ---------------------------------------------------------------------------
// Threads

TEST(WebVisitThreads, CallsOnTwoThreadsAtOnceEachWithItsSession) {
  LoopbackServer server;
  // KeepAlive lets each session reuse its connection, and the 50 ms delay makes the two threads'
  // exchanges overlap.
  Response slow = Response::Html("page").KeepAlive();
  slow.delay = std::chrono::milliseconds(50);
  server.RoutePath("/p", slow);
  // Each thread writes only its own vector, and the main thread reads them only after join, so no
  // lock is needed.
  std::vector<Text> pages[2];
  std::thread workers[2];
  for (int t = 0; t < 2; ++t) {
    workers[t] = std::thread([&, t] {
      // Each thread makes its own session; a session is never shared between the threads.
      WebSession session;
      for (int i = 0; i < 5; ++i) {
        WebVisitArgs call{.url = server.Url("/p?t=" + std::to_string(t)), .session = &session};
        pages[t].push_back(WebVisit(call) + call.statusText);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  for (const auto& list : pages) EXPECT_EQ(list, std::vector<Text>(5, "page200 OK"));
  // Five calls per thread over one kept-alive connection each give exactly two connections; a
  // session that reconnected or was shared would change the count.
  EXPECT_EQ(server.ConnectionCount(), 2u);  // one per session
}

}  // namespace
}  // namespace gavrel
