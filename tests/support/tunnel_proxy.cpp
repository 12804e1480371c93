// tests/support/tunnel_proxy.cpp
#include "tests/support/tunnel_proxy.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace gavrel::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Upper bounds of the proxy's own waits; tests never come near them.
constexpr auto kRequestLimit = std::chrono::seconds(10);
// Bounds the whole life of one tunnel, counted from when Pipe starts, not from the last byte
// moved.
constexpr auto kTunnelLimit = std::chrono::seconds(30);
// Each wait polls in 50 ms slices, so setting stop_ is noticed within about that long.
constexpr int kSliceMs = 50;  // how often a wait looks at the stop flag

bool SendAll(SocketHandle fd, const char* data, std::size_t size) {
  // Send may take fewer bytes than offered, so the loop advances past what went out; a result of 0
  // or an error fails.
  while (size > 0) {
    long n = Send(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TunnelProxy::TunnelProxy(std::uint16_t targetPort, Kind kind)
    : targetPort_(targetPort), kind_(kind) {
  listen_ = ListenOnLoopback(port_, 16);
  if (!listen_.valid()) throw std::runtime_error("tunnel proxy: bind/listen");
  // The thread starts only after listen_ and port_ are set, since AcceptLoop reads both; a throw
  // above happens before any thread exists.
  thread_ = std::thread([this] { AcceptLoop(); });
}

TunnelProxy::~TunnelProxy() {
  // Every loop on the proxy thread checks stop_ between poll slices, so join returns shortly after
  // the current slice ends.
  stop_ = true;
  thread_.join();
}

void TunnelProxy::AcceptLoop() {
  while (!stop_) {
    PollEntry p{listen_.get(), kReadable};
    if (Poll(&p, 1, kSliceMs) <= 0) continue;
    // One thread both accepts and relays, so a second client waits in the backlog until the
    // current tunnel ends.
    Socket client = Accept(listen_, /*blocking=*/true);
    if (client.valid()) Relay(std::move(client));
  }
}

std::string TunnelProxy::LastRequest() const {
  // lastRequest_ is written on the proxy thread, so reads take the same mutex.
  std::lock_guard lock(mutex_);
  return lastRequest_;
}

namespace {

// Reads exactly size bytes, bounded by deadline and the stop flag.
bool RecvExactly(SocketHandle fd, unsigned char* out, std::size_t size,
                 const std::atomic<bool>& stop, Clock::time_point deadline) {
  // A size of 0 returns true at once, as for a greeting that lists no methods.
  while (size > 0) {
    if (stop || Clock::now() > deadline) return false;
    PollEntry p{fd, kReadable};
    if (Poll(&p, 1, kSliceMs) <= 0) continue;
    long n = Recv(fd, reinterpret_cast<char*>(out), size);
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool TunnelProxy::Socks5Handshake(SocketHandle client, std::string& asked) {
  const auto deadline = Clock::now() + kRequestLimit;
  unsigned char head[4];
  // Greeting: version, method count, methods; "no authentication" chosen.
  if (!RecvExactly(client, head, 2, stop_, deadline) || head[0] != 5) return false;
  // The method count is one byte, at most 255, so this buffer always fits; the methods themselves
  // are not inspected.
  unsigned char methods[255];
  if (!RecvExactly(client, methods, head[1], stop_, deadline)) return false;
  static const char kNoAuth[] = {5, 0};
  if (!SendAll(client, kNoAuth, 2)) return false;
  // Request: version, command (connect), reserved, address type.
  if (!RecvExactly(client, head, 4, stop_, deadline) || head[1] != 1) return false;
  unsigned char address[256];
  std::size_t length = 0;
  // Address type 1 is 4 bytes of IPv4, 4 is 16 bytes of IPv6, and 3 is a length byte followed by a
  // name of at most 255 bytes, which fits in address.
  if (head[3] == 1) {
    length = 4;
  } else if (head[3] == 4) {
    length = 16;
  } else if (head[3] == 3) {
    unsigned char n = 0;
    if (!RecvExactly(client, &n, 1, stop_, deadline)) return false;
    length = n;
  } else {
    return false;
  }
  unsigned char port[2];
  if (!RecvExactly(client, address, length, stop_, deadline) ||
      !RecvExactly(client, port, 2, stop_, deadline)) {
    return false;
  }
  if (head[3] == 3) {
    asked.assign(reinterpret_cast<const char*>(address), length);
  } else if (head[3] == 1) {
    asked = std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
            std::to_string(address[2]) + '.' + std::to_string(address[3]);
  } else {
    asked = "ipv6";
  }
  static const char kSucceeded[] = {5, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  return SendAll(client, kSucceeded, sizeof kSucceeded);
}

void TunnelProxy::Relay(Socket client) {
  std::string asked;
  std::string early;  // bytes the client sent behind its request
  if (kind_ == Kind::kSocks5) {
    if (!Socks5Handshake(client.get(), asked)) return;
  } else {
    // The CONNECT request: read up to its blank line.
    std::string head;
    char buf[16 * 1024];
    const auto deadline = Clock::now() + kRequestLimit;
    while (head.find("\r\n\r\n") == std::string::npos) {
      if (stop_ || Clock::now() > deadline) return;
      PollEntry p{client.get(), kReadable};
      if (Poll(&p, 1, kSliceMs) <= 0) continue;
      long n = Recv(client.get(), buf, sizeof buf);
      if (n <= 0) return;
      head.append(buf, static_cast<std::size_t>(n));
    }
    // Anything past the blank line, such as a client's first TLS bytes sent without waiting for
    // the reply, is kept in early and forwarded first; asked is the request head including its
    // blank line.
    const std::size_t behind = head.find("\r\n\r\n") + 4;
    early = head.substr(behind);
    asked = head.substr(0, behind);
  }
  // Every tunnel goes to targetPort_ on loopback, whatever address the client asked for.
  Socket origin = ConnectToLoopback(targetPort_);
  if (!origin.valid()) return;
  if (kind_ == Kind::kHttpConnect) {
    static const char kEstablished[] = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (!SendAll(client.get(), kEstablished, sizeof kEstablished - 1)) return;
  }
  {
    std::lock_guard lock(mutex_);
    lastRequest_ = asked;
  }
  // Counted only once the origin has connected and, for HTTP CONNECT, the client has been told the
  // tunnel is established.
  ++tunnels_;
  Pipe(client.get(), origin.get(), early);
}

void TunnelProxy::Pipe(SocketHandle client, SocketHandle origin, const std::string& early) {
  if (!early.empty() && !SendAll(origin, early.data(), early.size())) return;
  char buf[16 * 1024];
  const auto deadline = Clock::now() + kTunnelLimit;
  while (!stop_ && Clock::now() < deadline) {
    PollEntry fds[2] = {{client, kReadable}, {origin, kReadable}};
    if (Poll(fds, 2, kSliceMs) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up shows as readable, so recv returns 0 and the tunnel ends; either side closing or
      // failing ends both directions.
      if (fds[i].revents == 0) continue;
      long n = Recv(fds[i].socket, buf, sizeof buf);
      if (n <= 0 || !SendAll(fds[1 - i].socket, buf, static_cast<std::size_t>(n))) return;
    }
  }
}

}  // namespace gavrel::testing
