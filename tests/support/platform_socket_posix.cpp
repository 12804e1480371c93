// tests/support/platform_socket_posix.cpp: BSD sockets with SOCK_CLOEXEC,
// poll, and a pipe for the wake-up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "tests/support/platform_socket.h"

namespace gavrel::testing {
namespace {

// SocketHandle carries the file descriptor itself here, so this cast is the only conversion
// needed.
int Fd(SocketHandle socket) { return static_cast<int>(socket); }

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  return addr;
}

// The port a bound socket got; 0 on error.
std::uint16_t BoundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  // getsockname reports the port the kernel chose when bind was given port 0.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

}  // namespace

// Ignoring SIGPIPE for the whole process means a write to a peer that has closed fails with EPIPE
// instead of ending the test process; every function here that makes a socket calls this first.
void UseSockets() { ::signal(SIGPIPE, SIG_IGN); }

// Clearing after closing makes a second Reset see kNoSocket and do nothing.
void Socket::Reset() {
  if (handle_ != kNoSocket) ::close(Fd(handle_));
  handle_ = kNoSocket;
}

Socket ListenOnLoopback(std::uint16_t& port, int backlog) {
  UseSockets();
  // port is zeroed first so every failure path leaves the caller with 0.
  port = 0;
  // The listener is non-blocking, so an accept with nothing pending returns at once instead of
  // waiting.
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (s.get() < 0) return Socket();
  int one = 1;
  ::setsockopt(Fd(s.get()), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr = Loopback(0);
  // Binding to port 0 lets the kernel pick an ephemeral port, which is read back into port below;
  // a 0 from BoundPort is treated as failure.
  if (::bind(Fd(s.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(Fd(s.get()), backlog) != 0)
    return Socket();
  port = BoundPort(Fd(s.get()));
  return port != 0 ? std::move(s) : Socket();
}

Socket Accept(const Socket& listener, bool blocking) {
  // On Linux an accepted socket does not take O_NONBLOCK from the listener, so the mode is chosen
  // here on each call.
  int fd = ::accept4(Fd(listener.get()), nullptr, nullptr,
                     SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK));
  if (fd < 0) return Socket();
  // TCP_NODELAY sends small writes at once rather than holding them back to coalesce; a failure to
  // set it is ignored.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return Socket(fd);
}

Socket ConnectToLoopback(std::uint16_t port) {
  UseSockets();
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (s.get() < 0) return Socket();
  sockaddr_in addr = Loopback(port);
  if (::connect(Fd(s.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return Socket();
  return s;
}

std::uint16_t FreeLoopbackPort() {
  UseSockets();
  // The socket closes when s leaves scope, releasing the port it was given so the caller can bind
  // it.
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr = Loopback(0);
  if (s.get() < 0 || ::bind(Fd(s.get()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return 0;
  return BoundPort(Fd(s.get()));
}

long Send(SocketHandle socket, const char* data, std::size_t size) {
  // MSG_NOSIGNAL suppresses SIGPIPE for this call as well; the result is the byte count or -1, and
  // may be less than size.
  return static_cast<long>(::send(Fd(socket), data, size, MSG_NOSIGNAL));
}

long Recv(SocketHandle socket, char* data, std::size_t size) {
  // Returns 0 once the peer has shut down its sending side, and -1 on error.
  return static_cast<long>(::recv(Fd(socket), data, size, 0));
}

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
SocketError LastSocketError() {
  if (errno == EINTR) return SocketError::kInterrupted;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return SocketError::kWouldBlock;
  return SocketError::kOther;
}

void ShutdownWrite(SocketHandle socket) { ::shutdown(Fd(socket), SHUT_WR); }

int Poll(PollEntry* entries, std::size_t count, int timeoutMs) {
  std::vector<pollfd> fds(count);
  for (std::size_t i = 0; i < count; ++i) {
    fds[i].fd = Fd(entries[i].socket);
    fds[i].events = static_cast<short>(((entries[i].events & kReadable) != 0 ? POLLIN : 0) |
                                       ((entries[i].events & kWritable) != 0 ? POLLOUT : 0));
  }
  int n = ::poll(fds.data(), fds.size(), timeoutMs);
  // An interrupted poll is reported as 0, the same as a timeout, so callers simply poll again.
  if (n < 0) return errno == EINTR ? 0 : -1;
  for (std::size_t i = 0; i < count; ++i) {
    short found = 0;
    // Hang-up, error and an invalid descriptor count as readable, so the caller's next recv sees
    // the end or the error.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) found |= kReadable;
    if ((fds[i].revents & POLLOUT) != 0) found |= kWritable;
    entries[i].revents = found;
  }
  return n;
}

WakeUp::WakeUp() {
  int fds[2];
  // Both ends are non-blocking: Fire never stalls on a full pipe, and the reader can drain it
  // without blocking.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("wake-up: pipe");
  read_ = Socket(fds[0]);
  write_ = Socket(fds[1]);
}

void WakeUp::Fire() {
  char b = 1;
  // One byte makes read_ readable to Poll; if the pipe is already full the write fails, and the
  // read end is readable anyway.
  [[maybe_unused]] ssize_t w = ::write(Fd(write_.get()), &b, 1);
}

}  // namespace gavrel::testing
