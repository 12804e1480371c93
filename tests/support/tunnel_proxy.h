// tests/support/tunnel_proxy.h
//
// A proxy on 127.0.0.1 that answers every CONNECT request with
// "HTTP/1.1 200 Connection established" (or, as a SOCKS5 proxy, every
// connect command with success) and then relays the bytes both ways between
// the client and one fixed loopback port, as a real tunnelling proxy does.
// It serves one tunnel at a time from a thread of its own; every wait is
// bounded and the destructor stops it at once.
// Example:
//   LoopbackServer tls(LoopbackServer::Options{.tls = true});
//   TunnelProxy proxy(tls.Port());
//   WebVisitArgs call{.url = "https://mp.weixin.qq.com/s",
//                     .proxy = "127.0.0.1:" + std::to_string(proxy.Port())};
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/platform_socket.h"

namespace gavrel::testing {

class TunnelProxy {
 public:
  enum class Kind {
    kHttpConnect,  // HTTP CONNECT, answered "200 Connection established"
    kSocks5,       // SOCKS5 without authentication (RFC 1928), any address type
  };
  explicit TunnelProxy(std::uint16_t targetPort, Kind kind = Kind::kHttpConnect);
  ~TunnelProxy();
  TunnelProxy(const TunnelProxy&) = delete;
  TunnelProxy& operator=(const TunnelProxy&) = delete;

  [[nodiscard]] std::uint16_t Port() const { return port_; }
  // Tunnels opened so far (CONNECT requests or SOCKS5 connects).
  [[nodiscard]] int TunnelCount() const { return tunnels_; }
  // The last tunnel request as received: the CONNECT request's head (request
  // line and headers), or for SOCKS5 the host asked for ("mp.weixin.qq.com"
  // or "127.0.0.1"). Read it once the client is done.
  [[nodiscard]] std::string LastRequest() const;

 private:
  void AcceptLoop();
  void Relay(Socket client);
  bool Socks5Handshake(SocketHandle client, std::string& asked);
  void Pipe(SocketHandle client, SocketHandle origin, const std::string& early);

  std::uint16_t targetPort_;
  Kind kind_;
  mutable std::mutex mutex_;
  std::string lastRequest_;
  std::uint16_t port_ = 0;
  Socket listen_;
  std::atomic<bool> stop_{false};
  std::atomic<int> tunnels_{0};
  std::thread thread_;
};

}  // namespace gavrel::testing
