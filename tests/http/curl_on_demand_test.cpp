// A program that loads libcurl on demand (http/curl_on_demand.h), as the
// window does: libcurl is not loaded until the engine first calls it, the
// loader finds all of libcurl's functions or none, and whole exchanges with
// loopback servers go through the forwarding functions with every kind of
// option and answer libcurl takes (numbers, texts, lists, callbacks, 64-bit
// sizes, blobs, the share's locks).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/curl_on_demand.h"
#include "http/http.h"
#include "tests/support/engine_routes.h"
#include "tests/support/loopback_server.h"

namespace gavrel {
namespace {

using testing::EngineRoutes;
using testing::LoopbackServer;
using testing::Response;

bool CurlIsLoaded() {
  void* loaded = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
  if (loaded == nullptr) return false;
  dlclose(loaded);
  return true;
}

// First in this file: the tests run in one process when the program is run
// by hand (CTest runs each in a process of its own).
TEST(CurlOnDemand, LoadedByTheFirstCallOfTheEngineAndNotBefore) {
  ASSERT_FALSE(CurlIsLoaded());
  LoopbackServer plain;
  plain.RoutePath("/p", Response::Html("page"));
  EXPECT_FALSE(CurlIsLoaded());
  WebVisitArgs call{.url = plain.Url("/p"), .timeoutSeconds = 5};
  EXPECT_EQ(WebVisit(call), "page");
  EXPECT_EQ(call.statusText, "200 OK") << call.errorDetail;
  EXPECT_TRUE(CurlIsLoaded());
  EXPECT_TRUE(WarmUpWebVisits());
}

TEST(CurlOnDemand, TheLoaderFindsEveryFunctionOrNone) {
  struct Case {
    const char* name;
    const char* file;
    bool found;
  };
  const Case cases[] = {
      {"a file no system has", "libgavrel-no-such-library.so.1", false},
      {"a library without libcurl's functions", "libc.so.6", false},
      {"libcurl", "libcurl.so.4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CurlFunctions> curl = FindCurlFunctions(c.file);
    ASSERT_EQ(curl.has_value(), c.found);
    if (!curl) continue;
    // The functions found are libcurl's own: a handle made by one is taken
    // by the others.
    ASSERT_EQ(curl->globalInit(CURL_GLOBAL_DEFAULT), CURLE_OK);
    CURL* easy = curl->easyInit();
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(curl->easySetopt(easy, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    curl->easyCleanup(easy);
  }
  ASSERT_NE(LoadedCurl(), nullptr);
}

TEST(CurlOnDemand, ExchangesGoThroughTheForwardingFunctions) {
  LoopbackServer plain;
  LoopbackServer tls(LoopbackServer::Options{.tls = true});
  plain.RoutePath("/page", Response::Html("plain page"));
  Response cookie = Response::Html("c");
  cookie.headers.push_back("Set-Cookie: SUV=0042; path=/");
  plain.RoutePath("/cookie", cookie);
  plain.RoutePath("/moved", Response::Redirect(plain.Url("/page")));
  tls.RoutePath("/form", Response::Html("posted").KeepAlive());
  tls.RoutePath("/big", Response::Html(std::string(100000, 'x')));
  EngineRoutes trust({}, tls.CaPem());
  WebSession session;
  ASSERT_TRUE(session.Valid());  // the share and its lock callbacks

  struct Case {
    const char* name;
    std::string url;
    int method;
    std::string postText;
    WebSession* session;
    std::string wantBody;
    std::string wantFinal;
    std::string wantCookies;
  };
  const Case cases[] = {
      {"a GET", plain.Url("/page"), 0, "", nullptr, "plain page", plain.Url("/page"), ""},
      {"a redirect followed", plain.Url("/moved"), 0, "", nullptr, "plain page",
       plain.Url("/page"), ""},
      {"a cookie received", plain.Url("/cookie"), 0, "", nullptr, "c", plain.Url("/cookie"),
       "SUV=0042"},
      {"a HEAD", plain.Url("/page"), 2, "", nullptr, "", plain.Url("/page"), ""},
      {"a POST over TLS in a session", tls.Url("/form"), 1, "a=1&b=2", &session, "posted",
       tls.Url("/form"), ""},
      {"the same again, on the kept connection", tls.Url("/form"), 1, "a=3", &session, "posted",
       tls.Url("/form"), ""},
      {"a large body over TLS", tls.Url("/big"), 0, "", nullptr, std::string(100000, 'x'),
       tls.Url("/big"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebVisitArgs call{.url = c.url, .method = c.method, .postText = c.postText,
                      .timeoutSeconds = 5};
    call.session = c.session;
    trust.Apply(call);
    EXPECT_EQ(WebVisit(call), c.wantBody);
    EXPECT_EQ(call.statusText, "200 OK") << call.errorDetail;
    EXPECT_EQ(call.finalAddress, c.wantFinal);
    EXPECT_EQ(call.receivedCookies, c.wantCookies);
  }
  const auto posts = tls.Requests();
  ASSERT_GE(posts.size(), 2u);
  EXPECT_EQ(posts[0].method, "POST");
  EXPECT_EQ(posts[0].body, "a=1&b=2");
  EXPECT_EQ(posts[1].body, "a=3");
  EXPECT_EQ(tls.ConnectionCount(), 2u);  // the two POSTs shared one connection

  // A failure: libcurl's error text comes back through its error buffer.
  WebVisitArgs refused{.url = "http://127.0.0.1:1/", .timeoutSeconds = 5};
  EXPECT_EQ(WebVisit(refused), "");
  EXPECT_EQ(refused.failure, NetFailure::kRefused);
  EXPECT_NE(refused.errorDetail.find("127.0.0.1"), std::string::npos) << refused.errorDetail;
}

}  // namespace
}  // namespace gavrel
