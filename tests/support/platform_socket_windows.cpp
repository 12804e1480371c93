// tests/support/platform_socket_windows.cpp: Winsock 2, started once for the
// process, WSAPoll, and a UDP socket sending to itself for the wake-up.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/support/platform_socket.h"

namespace gavrel::testing {
namespace {

// SOCKET and SocketHandle convert by plain casts; Handle also maps INVALID_SOCKET to kNoSocket so
// callers test a single invalid value.
SOCKET Native(SocketHandle socket) { return static_cast<SOCKET>(socket); }
SocketHandle Handle(SOCKET socket) {
  return socket == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(socket);
}

// Winsock from the first use to the end of the process.
class WinsockUse {
 public:
  // Asks for Winsock 2.2; started_ records success so the destructor calls WSACleanup only to
  // balance a successful WSAStartup.
  WinsockUse() {
    WSADATA data;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockUse() {
    if (started_) ::WSACleanup();
  }
  WinsockUse(const WinsockUse&) = delete;
  WinsockUse& operator=(const WinsockUse&) = delete;

 private:
  bool started_ = false;
};

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  return addr;
}

std::uint16_t BoundPort(SOCKET s) {
  sockaddr_in addr{};
  int len = sizeof addr;
  if (::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

// A socket of the given type, not inherited by child processes.
Socket NewSocket(int type, int protocol) {
  UseSockets();
  // WSA_FLAG_NO_HANDLE_INHERIT keeps the handle out of child processes; creating sockets through
  // here also makes sure Winsock has been started.
  SOCKET s = ::WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  return Socket(Handle(s));
}

bool SetNonBlocking(SOCKET s, bool on = true) {
  // FIONBIO with 1 makes the socket non-blocking, and with 0 makes it blocking again.
  u_long value = on ? 1 : 0;
  return ::ioctlsocket(s, FIONBIO, &value) == 0;
}

}  // namespace

// A function-local static is constructed once, on the first call, with thread-safe initialisation,
// and destroyed at process exit, which runs WSACleanup.
void UseSockets() { static const WinsockUse winsock; }

void Socket::Reset() {
  if (handle_ != kNoSocket) ::closesocket(Native(handle_));
  handle_ = kNoSocket;
}

Socket ListenOnLoopback(std::uint16_t& port, int backlog) {
  port = 0;
  Socket s = NewSocket(SOCK_STREAM, IPPROTO_TCP);
  if (!s.valid()) return Socket();
  // Windows' SO_REUSEADDR would let another socket take the port; a fresh
  // ephemeral port needs no reuse, so it is left off.
  sockaddr_in addr = Loopback(0);
  // The listener is made non-blocking only after listen succeeds; sockets accepted from it start
  // non-blocking as well.
  if (::bind(Native(s.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(Native(s.get()), backlog) != 0 || !SetNonBlocking(Native(s.get())))
    return Socket();
  port = BoundPort(Native(s.get()));
  return port != 0 ? std::move(s) : Socket();
}

Socket Accept(const Socket& listener, bool blocking) {
  // The accepted socket starts as the listener is: non-blocking.
  Socket s(Handle(::accept(Native(listener.get()), nullptr, nullptr)));
  // SetNonBlocking gets !blocking, so a caller asking for blocking gets the accepted socket
  // switched back to blocking mode.
  if (!s.valid() || !SetNonBlocking(Native(s.get()), !blocking)) return Socket();
  BOOL one = TRUE;
  ::setsockopt(Native(s.get()), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one),
               sizeof one);
  return s;
}

Socket ConnectToLoopback(std::uint16_t port) {
  // NewSocket may fail; validity is checked together with connect below, before the handle is
  // used.
  Socket s = NewSocket(SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = Loopback(port);
  if (!s.valid() ||
      ::connect(Native(s.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return Socket();
  return s;
}

std::uint16_t FreeLoopbackPort() {
  Socket s = NewSocket(SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = Loopback(0);
  if (!s.valid() || ::bind(Native(s.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return 0;
  return BoundPort(Native(s.get()));
}

long Send(SocketHandle socket, const char* data, std::size_t size) {
  // Winsock takes an int length, so a larger size is capped at 1 << 30 bytes per call; for example
  // a 3 GiB buffer sends at most 1 GiB here and the caller loops for the rest.
  const int n = ::send(Native(socket), data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
  // SOCKET_ERROR becomes -1 so callers test for a negative result as on POSIX.
  return n == SOCKET_ERROR ? -1 : n;
}

long Recv(SocketHandle socket, char* data, std::size_t size) {
  const int n = ::recv(Native(socket), data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

SocketError LastSocketError() {
  // Reads the thread's last Winsock error, so it must follow the failing call directly.
  switch (::WSAGetLastError()) {
    case WSAEWOULDBLOCK:
      return SocketError::kWouldBlock;
    case WSAEINTR:
      return SocketError::kInterrupted;
    default:
      return SocketError::kOther;
  }
}

void ShutdownWrite(SocketHandle socket) { ::shutdown(Native(socket), SD_SEND); }

int Poll(PollEntry* entries, std::size_t count, int timeoutMs) {
  std::vector<WSAPOLLFD> fds(count);
  for (std::size_t i = 0; i < count; ++i) {
    fds[i].fd = Native(entries[i].socket);
    fds[i].events = static_cast<SHORT>(((entries[i].events & kReadable) != 0 ? POLLRDNORM : 0) |
                                       ((entries[i].events & kWritable) != 0 ? POLLWRNORM : 0));
  }
  int n = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeoutMs);
  // Unlike the POSIX version, every WSAPoll failure returns -1; there is no separate interrupted
  // case.
  if (n == SOCKET_ERROR) return -1;
  for (std::size_t i = 0; i < count; ++i) {
    short found = 0;
    // POLLRDBAND, hang-up, error and an invalid handle all count as readable so the next recv
    // reports the end or the error.
    if ((fds[i].revents & (POLLRDNORM | POLLRDBAND | POLLHUP | POLLERR | POLLNVAL)) != 0)
      found |= kReadable;
    if ((fds[i].revents & POLLWRNORM) != 0) found |= kWritable;
    entries[i].revents = found;
  }
  return n;
}

WakeUp::WakeUp() {
  // The wake-up is a single UDP socket that serves as both ends.
  read_ = NewSocket(SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in addr = Loopback(0);
  if (!read_.valid() ||
      ::bind(Native(read_.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("wake-up: bind");
  // Connecting the socket to its own bound address lets Fire send without naming a destination and
  // makes the datagrams arrive on read_; a BoundPort failure gives port 0, which the check below
  // catches.
  addr.sin_port = htons(BoundPort(Native(read_.get())));
  if (addr.sin_port == 0 ||
      ::connect(Native(read_.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      !SetNonBlocking(Native(read_.get())))
    throw std::runtime_error("wake-up: connect");
}

void WakeUp::Fire() {
  // Each byte sent is a datagram to itself, making read_ readable to Poll; the result of send is
  // not checked.
  char b = 1;
  ::send(Native(read_.get()), &b, 1, 0);
}

}  // namespace gavrel::testing
