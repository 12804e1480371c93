// WebSession: a series of calls through one session reuses the connection
// (and so the TLS session) when the server keeps it open; without a session
// every call has its own. Real loopback servers, plain and TLS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "http/http.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"

namespace gavrel {
namespace {

using testing::LoopbackServer;
using testing::Response;
using testing::EngineRoutes;

TEST(WebSession, ConnectionsReusedOnlyWithinASession) {
  LoopbackServer plain;
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  EngineRoutes trust({}, tls.CaPem());
  struct Case {
    const char* name;
    LoopbackServer& server;
    bool withSession;
    bool keepAlive;
    std::size_t wantConnections;
  };
  const Case cases[] = {
      {"plain, session, kept alive: one connection", plain, true, true, 1},
      {"TLS, session, kept alive: one connection", tls, true, true, 1},
      {"plain, no session: one connection per call", plain, false, true, 3},
      {"TLS, no session: one connection per call", tls, false, true, 3},
      {"TLS, session, server closes: one per call", tls, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer& s = c.server;
    Response page = Response::Html("page");
    s.RoutePath("/p", c.keepAlive ? page.KeepAlive() : page);
    const std::size_t before = s.ConnectionCount();
    WebSession session;
    ASSERT_TRUE(session.Valid());
    for (int i = 0; i < 3; ++i) {
      WebVisitArgs call{.url = s.Url("/p?n=" + std::to_string(i)), .timeoutSeconds = 5};
      trust.Apply(call);
      if (c.withSession) call.session = &session;
      EXPECT_EQ(WebVisit(call), "page");
      EXPECT_EQ(call.statusText, "200 OK") << call.errorDetail;
    }
    EXPECT_EQ(s.ConnectionCount() - before, c.wantConnections);
  }
}

TEST(WebSession, MovedSessionKeepsItsConnections) {
  LoopbackServer server;
  server.RoutePath("/p", Response::Html("page").KeepAlive());
  WebSession first;
  WebVisitArgs one{.url = server.Url("/p"), .session = &first};
  EXPECT_EQ(WebVisit(one), "page");
  WebSession second = std::move(first);
  EXPECT_FALSE(first.Valid());  // NOLINT(bugprone-use-after-move): the moved-from state is documented
  WebVisitArgs two{.url = server.Url("/p"), .session = &second};
  EXPECT_EQ(WebVisit(two), "page");
  // A moved-from session is ignored: the call runs on its own.
  WebVisitArgs three{.url = server.Url("/p"), .session = &first};
  EXPECT_EQ(WebVisit(three), "page");
  EXPECT_EQ(server.ConnectionCount(), 2u);
}

// Calls of one session that fail in between (a refused connection, a call
// cancelled before it starts, a server that closes mid-answer) leave the
// session able to serve the next call, on the connection kept from before.
TEST(WebSession, CallsAfterFailedOnesInASessionStillGoThrough) {
  LoopbackServer server;
  server.RoutePath("/p", Response::Html("page").KeepAlive());
  server.RoutePath("/cut", Response::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"));
  std::uint16_t closedPort = 0;
  {
    LoopbackServer gone;
    closedPort = gone.Port();
  }
  enum class Kind { kPage, kRefused, kCancelled, kCut };
  struct Step {
    const char* name;
    Kind kind;
  };
  const Step steps[] = {
      {"first page", Kind::kPage},
      {"refused", Kind::kRefused},
      {"page after a refusal", Kind::kPage},
      {"cancelled", Kind::kCancelled},
      {"page after a cancel", Kind::kPage},
      {"cut short", Kind::kCut},
      {"page after a cut answer", Kind::kPage},
      {"page again", Kind::kPage},
  };
  WebSession session;
  ASSERT_TRUE(session.Valid());
  std::atomic<bool> cancel{false};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    WebVisitArgs call{.timeoutSeconds = 5};
    call.session = &session;
    cancel = step.kind == Kind::kCancelled;
    call.cancel = &cancel;
    switch (step.kind) {
      case Kind::kPage:
      case Kind::kCancelled:
        call.url = server.Url("/p");
        break;
      case Kind::kRefused:
        call.url = "http://127.0.0.1:" + std::to_string(closedPort) + "/p";
        break;
      case Kind::kCut:
        call.url = server.Url("/cut");
        break;
    }
    const Text page = WebVisit(call);
    if (step.kind == Kind::kPage) {
      EXPECT_EQ(page, "page") << call.errorDetail;
      EXPECT_EQ(call.failure, NetFailure::kNone) << call.errorDetail;
    } else {
      EXPECT_NE(call.failure, NetFailure::kNone);
    }
  }
}

// A session keeps the text of its file of trusted roots from one call to the
// next. A file replaced during the session (another root, then a missing
// file, then the first root again) is read again for the next call, so each
// call trusts exactly what the file holds when it is made.
TEST(WebSession, RootsFileChangedDuringASessionIsReadAgain) {
  LoopbackServer first(LoopbackServer::Options{.tls = true});
  LoopbackServer second(LoopbackServer::Options{.tls = true});
  for (LoopbackServer* s : {&first, &second}) s->RoutePath("/p", Response::Html("page"));
  ASSERT_NE(first.CaPem(), second.CaPem());
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("gavrel-roots-" + std::to_string(first.Port()) + ".pem");
  struct Step {
    const char* name;
    const std::string* roots;  // nullptr: no file
    LoopbackServer& server;
    bool trusted;
  };
  const Step steps[] = {
      {"first root, first server", &first.CaPem(), first, true},
      {"same file again", &first.CaPem(), first, true},
      {"second root, second server", &second.CaPem(), second, true},
      {"second root, first server", &second.CaPem(), first, false},
      {"file gone", nullptr, second, false},
      {"first root again", &first.CaPem(), first, true},
  };
  WebSession session;
  ASSERT_TRUE(session.Valid());
  auto stamp = std::filesystem::file_time_type::clock::now();
  const std::string* written = nullptr;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.roots == nullptr) {
      std::filesystem::remove(file);
    } else if (step.roots != written || !std::filesystem::exists(file)) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << *step.roots;
      // Two writes within one tick of the file system's clock would leave
      // the same time on the file: each version gets a time of its own.
      stamp += std::chrono::seconds(1);
      std::filesystem::last_write_time(file, stamp);
    }
    written = step.roots;
    WebVisitArgs call{.url = step.server.Url("/p"), .timeoutSeconds = 5};
    call.caCertFile = file.string();
    call.session = &session;
    const Text page = WebVisit(call);
    EXPECT_EQ(page == "page", step.trusted) << call.errorDetail;
    EXPECT_EQ(call.failure == NetFailure::kCertificate, !step.trusted) << call.errorDetail;
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace gavrel
