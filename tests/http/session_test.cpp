// WebSession: a series of calls through one session reuses the connection
// (and so the TLS session) when the server keeps it open; without a session
// every call has its own. Real loopback servers, plain and TLS.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gavrel
