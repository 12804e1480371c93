// tests/support/engine_routes.cpp
#include "tests/support/engine_routes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace gavrel::testing {
namespace {

// A name no other EngineRoutes of this or another test process uses at the
// same time: the address of the object, a count and the clock.
std::filesystem::path FreshRootFileName(const void* owner) {
  // The count is shared by every call in the process. Two objects built in turn at the same
  // address still get different names.
  static std::atomic<unsigned> made{0};
  std::string name = "gavrel-roots-" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(owner)) + "-" +
                     std::to_string(made.fetch_add(1)) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                     ".pem";
  return std::filesystem::temp_directory_path() / name;
}

}  // namespace

EngineRoutes::EngineRoutes(const std::vector<HostRoute>& routes,
                           std::optional<std::string> trustedRootPem) {
  // The CA PEM texts of the TLS routes, gathered in order.
  std::string roots;
  for (const HostRoute& route : routes) {
    connectTo_.push_back(route.hostPort + ":127.0.0.1:" + std::to_string(route.server.Port()));
    // A CA text is added only once, so routes that share a server or CA do not repeat it. Nothing
    // is gathered when trustedRootPem is given.
    if (!trustedRootPem && route.server.IsTls() &&
        roots.find(route.server.CaPem()) == std::string::npos)
      roots += route.server.CaPem();
  }
  // A given trustedRootPem replaces whatever was gathered. An empty one leaves roots empty, so no
  // file is written.
  if (trustedRootPem) roots = *trustedRootPem;
  if (roots.empty()) return;
  caFile_ = FreshRootFileName(this);
  std::ofstream out(caFile_, std::ios::binary);
  out << roots;
  // flush reports a write failure, which the constructor turns into an exception.
  if (!out.flush()) throw std::runtime_error("EngineRoutes: cannot write " + caFile_.string());
}

EngineRoutes::~EngineRoutes() {
  if (caFile_.empty()) return;
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove(caFile_, ignored);
}

WebVisitArgs EngineRoutes::Call(std::string_view url) const {
  WebVisitArgs call;
  call.url = Text(url);
  // Apply fills caCertFile, when there is a root file, and the connect-to entries.
  Apply(call);
  return call;
}

Text EngineRoutes::Visit(std::string_view url) const {
  WebVisitArgs call = Call(url);
  return WebVisit(call);
}

}  // namespace gavrel::testing
