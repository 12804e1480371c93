// A program that loads libcurl on demand on a system without it (the
// forwarding functions look for a library file no system has): nothing
// crashes, no request goes out, and every call ends with the engine's
// "the HTTP library cannot start" failure, with a session or without.
#include <gtest/gtest.h>

#include <string>

#include "http/curl_on_demand.h"
#include "http/http.h"
#include "http/messages.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"

namespace gavrel {
namespace {

using testing::EngineRoutes;
using testing::LoopbackServer;
using testing::Response;

TEST(CurlMissing, EveryCallFailsAsTheEngineCannotStart) {
  LoopbackServer plain;
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  plain.RoutePath("/p", Response::Html("page"));
  tls.RoutePath("/p", Response::Html("page"));
  EngineRoutes trust({}, tls.CaPem());
  WebSession session;
  EXPECT_FALSE(session.Valid());

  struct Case {
    const char* name;
    std::string url;
    int method;
    WebSession* session;
  };
  const Case cases[] = {
      {"a GET", plain.Url("/p"), 0, nullptr},
      {"a POST over TLS", tls.Url("/p"), 1, nullptr},
      {"a GET in a session libcurl could not make", plain.Url("/p"), 0, &session},
      {"an address only libcurl could check", "http://[::1", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebVisitArgs call{.url = c.url, .method = c.method, .postText = "a=1", .timeoutSeconds = 5};
    call.session = c.session;
    trust.Apply(call);
    EXPECT_EQ(WebVisit(call), "");
    EXPECT_EQ(call.statusText, EngineMessage(EngineFailure::kPlatform));
    EXPECT_EQ(call.engineFailure, EngineFailure::kPlatform);
    EXPECT_EQ(call.failure, NetFailure::kOther);
  }
  EXPECT_EQ(plain.ConnectionCount(), 0u);
  EXPECT_EQ(tls.ConnectionCount(), 0u);
  EXPECT_FALSE(WarmUpWebVisits());
  EXPECT_EQ(LoadedCurl(), nullptr);
}

}  // namespace
}  // namespace gavrel
