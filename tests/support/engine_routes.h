// tests/support/engine_routes.h
//
// Points a request at loopback servers the way a user's --connect-to and
// --cacert do: connect-to entries that send a tool's real host:port to a
// server on 127.0.0.1, and a PEM file holding the roots of the TLS servers,
// written to the temporary folder and removed with the object. Nothing is
// global: each request (WebVisitArgs) or tool run (FetchSettings) gets the
// routes through its own fields.
// Example:
//   LoopbackServer tls(LoopbackServer::Options{.tls = true});
//   EngineRoutes routes({{"mp.weixin.qq.com:443", tls}});
//   WebVisitArgs call = routes.Call("https://mp.weixin.qq.com/s/abc");
//   Text page = WebVisit(call);
//   FetchSettings net = routes.With(FetchSettings{.timeoutSeconds = 5});
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/http.h"
#include "tests/support/loopback_server.h"

namespace gavrel::testing {

class EngineRoutes {
 public:
  // A connect-to entry per route, and a root file with the roots of the TLS
  // servers among the routes, or exactly trustedRootPem when one is given
  // (an empty string: no root file, the system's roots alone).
  explicit EngineRoutes(const std::vector<HostRoute>& routes,
                        std::optional<std::string> trustedRootPem = std::nullopt);
  ~EngineRoutes();
  EngineRoutes(const EngineRoutes&) = delete;
  EngineRoutes& operator=(const EngineRoutes&) = delete;

  // "HOST:PORT:127.0.0.1:SERVERPORT", one per route, in the routes' order.
  [[nodiscard]] const std::vector<std::string>& ConnectTo() const { return connectTo_; }
  // The root file's path; "" when no root is trusted.
  [[nodiscard]] std::string CaFile() const { return caFile_.string(); }

  // Sets settings' caCertFile to the root file (when there is one) and adds
  // the connect-to entries to its own. Works on anything with those two
  // fields (WebVisitArgs, FetchSettings).
  template <typename Settings>
  Settings& Apply(Settings& settings) const {
    if (!caFile_.empty()) settings.caCertFile = caFile_.string();
    settings.connectTo.insert(settings.connectTo.end(), connectTo_.begin(), connectTo_.end());
    return settings;
  }
  // A copy of settings with the routes applied.
  template <typename Settings>
  [[nodiscard]] Settings With(Settings settings) const {
    Apply(settings);
    return settings;
  }
  // A GET of url over the routes, every other parameter at its default.
  [[nodiscard]] WebVisitArgs Call(std::string_view url) const;
  // WebVisit of Call(url): the body.
  [[nodiscard]] Text Visit(std::string_view url) const;

 private:
  std::vector<std::string> connectTo_;
  std::filesystem::path caFile_;
};

}  // namespace gavrel::testing
