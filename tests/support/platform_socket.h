// tests/support/platform_socket.h
//
// The few socket calls the test servers make, on 127.0.0.1 only, the same on
// every system: BSD sockets, poll and a pipe on POSIX systems
// (platform_socket_posix.cpp), Winsock 2 and WSAPoll on Windows
// (platform_socket_windows.cpp). Every socket made here is non-blocking
// unless said otherwise and is not inherited by child processes.
// Example:
//   UseSockets();
//   std::uint16_t port = 0;
//   Socket listener = ListenOnLoopback(port);   // port: the one it got
//   Socket client = ConnectToLoopback(port);    // blocking, connected
//   PollEntry entry{listener.get(), kReadable};
//   if (Poll(&entry, 1, 1000) > 0) Socket accepted = Accept(listener);
//
// Any thread may call any of these; a Socket is owned by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace gavrel::testing {

// A socket as the system names it (a descriptor on POSIX, a SOCKET on
// Windows), widened to one type; kNoSocket is the system's "none".
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Makes sockets usable by this process: Winsock started (once, and cleaned
// up when the process ends) on Windows; SIGPIPE ignored on POSIX, so that a
// write to a socket whose peer has gone (OpenSSL writes without
// MSG_NOSIGNAL) is an error return rather than the end of the test binary.
// Cheap after the first call; every other call here makes it first.
void UseSockets();

// Owns one socket (or, on POSIX, the descriptor of a pipe end) and closes it.
class Socket {
 public:
  Socket() = default;
  explicit Socket(SocketHandle handle) : handle_(handle) {}
  ~Socket() { Reset(); }
  Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, kNoSocket)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, kNoSocket);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  [[nodiscard]] SocketHandle get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != kNoSocket; }
  void Reset();

 private:
  SocketHandle handle_ = kNoSocket;
};

// A non-blocking TCP socket listening on 127.0.0.1 at an ephemeral port
// (SO_REUSEADDR set); port receives that port. An invalid Socket (and port
// 0) when the system refuses.
[[nodiscard]] Socket ListenOnLoopback(std::uint16_t& port, int backlog = 128);

// The next pending connection of a listening socket, non-blocking unless
// blocking is asked for, with Nagle's delay off; an invalid Socket when none
// is pending or on error.
[[nodiscard]] Socket Accept(const Socket& listener, bool blocking = false);

// A blocking TCP socket connected to 127.0.0.1:port; an invalid Socket when
// the connection is refused or fails.
[[nodiscard]] Socket ConnectToLoopback(std::uint16_t port);

// A port on 127.0.0.1 that was free a moment ago: bound, never listened
// on, released. 0 when the system refuses to bind.
[[nodiscard]] std::uint16_t FreeLoopbackPort();

// send() that never raises SIGPIPE, and recv(). The byte count, 0 from Recv
// when the peer has closed, or -1 on error; LastSocketError then says which.
[[nodiscard]] long Send(SocketHandle socket, const char* data, std::size_t size);
[[nodiscard]] long Recv(SocketHandle socket, char* data, std::size_t size);

enum class SocketError {
  kWouldBlock,   // a non-blocking call found nothing to do: wait and retry
  kInterrupted,  // a signal came first: retry
  kOther,        // the connection is unusable
};
// What the last failed Send or Recv on this thread met.
[[nodiscard]] SocketError LastSocketError();

// Ends this side's sending (the peer reads end-of-stream); reading goes on.
void ShutdownWrite(SocketHandle socket);

// Readiness asked for and found, as bit flags.
inline constexpr short kReadable = 1;  // data, end-of-stream or an error to read
inline constexpr short kWritable = 2;  // room to write, or an error to meet

struct PollEntry {
  SocketHandle socket = kNoSocket;
  short events = 0;   // kReadable | kWritable
  short revents = 0;  // set by Poll: the events found, plus kReadable for a
                      // hang-up or error, so that the next Recv meets it
};

// Waits up to timeoutMs (0: look only) until one of the entries is ready.
// The number of entries ready, 0 when none is before the time is up (also
// when a signal cut the wait short), -1 on error.
[[nodiscard]] int Poll(PollEntry* entries, std::size_t count, int timeoutMs);

// A wake-up that other threads' Polls can watch: once Fire() has been
// called, Pollable() stays readable for good. A pipe on POSIX, a UDP socket
// on 127.0.0.1 that sends to itself on Windows (WSAPoll watches sockets only).
class WakeUp {
 public:
  WakeUp();  // throws std::runtime_error when the system refuses
  ~WakeUp() = default;
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  [[nodiscard]] SocketHandle Pollable() const { return read_.get(); }
  void Fire();

 private:
  Socket read_;
  Socket write_;  // the pipe's write end on POSIX; unused on Windows
};

}  // namespace gavrel::testing
