// tests/support/loopback_server.cpp
//
// The loopback server: one accept thread, one thread per connection, one
// request per connection (the answer carries Connection: close) unless the
// answer says "Connection: keep-alive", after which the connection waits for
// the client's next request. Every wait
// polls the socket together with a wake-up, so the destructor stops all
// threads at once; every wait also has its own upper bound. The sockets are
// the platform's (tests/support/platform_socket.h).
#include "tests/support/loopback_server.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/platform_socket.h"

namespace gavrel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Upper bounds of the server's own waits; tests never come near them.
constexpr milliseconds kHandshakeLimit = kServerWaitLimit;
constexpr milliseconds kReadLimit = kServerWaitLimit;
constexpr milliseconds kWriteLimit{30000};
constexpr milliseconds kHoldLimit{30000};  // waiting for the client to hang up
constexpr milliseconds kLingerLimit{500};  // draining after a complete answer
// A head that grows past 16 MiB without a blank line ends the read as no request.
constexpr std::size_t kMaxRequestHead = 16 * 1024 * 1024;

// Deleters for unique_ptr, each calling the matching OpenSSL free function.
struct SslCtxFree {
  void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
};
struct SslFree {
  void operator()(SSL* p) const { SSL_free(p); }
};
struct BioFree {
  void operator()(BIO* p) const { BIO_free(p); }
};
struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};

// ASCII comparison that ignores case. The sizes are compared first, so std::equal never runs past
// b.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A header's name is the text before its first colon, compared without trimming. Lines without a
// colon never match.
bool HasLine(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    std::size_t colon = line.find(':');
    if (colon != std::string::npos &&
        EqualsIgnoreCase(std::string_view(line).substr(0, colon), name))
      return true;
  }
  return false;
}

// Only spaces and tabs are trimmed. An all-blank string gives "".
std::string Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// A connected socket, plain or TLS, whose every wait also watches the
// wake-up pipe and a deadline.
class Channel {
 public:
  // The Channel owns the socket but not the wake-up handle, which the server's WakeUp keeps.
  Channel(Socket socket, SocketHandle wake) : fd_(std::move(socket)), wakeFd_(wake) {}

  // Outcome of waiting: the socket is ready, or we must give up.
  bool Wait(short events, Clock::time_point deadline) const {
    // Each poll lasts at most one second. Any event on the socket, including an error or a
    // hang-up, counts as ready, and the next read or write then reports it.
    for (;;) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      PollEntry fds[2] = {{fd_.get(), events}, {wakeFd_, kReadable}};
      int n = Poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
      if (n < 0) return false;
      // The wake-up is checked before the socket, so a stop wins when both are ready at once.
      if (fds[1].revents != 0) return false;  // the server is stopping
      if (fds[0].revents != 0) return true;
    }
  }

  bool StartTls(SSL_CTX* ctx) {
    ssl_.reset(SSL_new(ctx));
    if (!ssl_) return false;
    // Partial writes let WriteAll advance through its data. The moving-buffer mode lets a retried
    // SSL_write pass a different pointer to the same bytes.
    SSL_set_mode(ssl_.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // OpenSSL takes a Windows SOCKET in an int too; their values fit.
    SSL_set_fd(ssl_.get(), static_cast<int>(fd_.get()));
    // One deadline covers the whole handshake, however many waits it needs.
    auto deadline = Clock::now() + kHandshakeLimit;
    for (;;) {
      int r = SSL_accept(ssl_.get());
      if (r == 1) return true;
      int err = SSL_get_error(ssl_.get(), r);
      // Clearing the error queue keeps a stale error from affecting the next SSL_get_error on this
      // thread.
      ERR_clear_error();
      if (err == SSL_ERROR_WANT_READ) {
        if (!Wait(kReadable, deadline)) return false;
      } else if (err == SSL_ERROR_WANT_WRITE) {
        if (!Wait(kWritable, deadline)) return false;
      } else {
        return false;  // the client gave up, for instance on an untrusted root
      }
    }
  }

  // Appends what arrives to out. > 0: bytes read; 0: the peer closed; < 0:
  // error, deadline or stop.
  long ReadSome(std::string& out, Clock::time_point deadline) {
    // One read takes at most 64 KiB into a stack buffer.
    char buf[64 * 1024];
    for (;;) {
      if (ssl_) {
        int r = SSL_read(ssl_.get(), buf, sizeof buf);
        if (r > 0) {
          out.append(buf, static_cast<std::size_t>(r));
          return r;
        }
        int err = SSL_get_error(ssl_.get(), r);
        ERR_clear_error();
        // A TLS close_notify is a clean close.
        if (err == SSL_ERROR_ZERO_RETURN) return 0;
        if (err == SSL_ERROR_WANT_READ) {
          if (!Wait(kReadable, deadline)) return -1;
          continue;
        }
        if (err == SSL_ERROR_WANT_WRITE) {
          if (!Wait(kWritable, deadline)) return -1;
          continue;
        }
        // SSL_ERROR_SYSCALL, a TCP close without close_notify among its causes, counts as a close.
        // Any other error counts as a failure.
        return err == SSL_ERROR_SYSCALL ? 0 : -1;
      }
      long r = Recv(fd_.get(), buf, sizeof buf);
      if (r > 0) {
        out.append(buf, static_cast<std::size_t>(r));
        return r;
      }
      if (r == 0) return 0;
      SocketError error = LastSocketError();
      // An interrupted call is retried at once, without waiting.
      if (error == SocketError::kInterrupted) continue;
      if (error == SocketError::kWouldBlock) {
        if (!Wait(kReadable, deadline)) return -1;
        continue;
      }
      return -1;
    }
  }

  bool WriteAll(std::string_view data) {
    auto deadline = Clock::now() + kWriteLimit;
    while (!data.empty()) {
      // Each call sends at most 1 MiB, which also keeps the size in range for SSL_write's int.
      std::size_t chunk = std::min<std::size_t>(data.size(), 1 << 20);
      if (ssl_) {
        int r = SSL_write(ssl_.get(), data.data(), static_cast<int>(chunk));
        if (r > 0) {
          data.remove_prefix(static_cast<std::size_t>(r));
          continue;
        }
        int err = SSL_get_error(ssl_.get(), r);
        ERR_clear_error();
        if (err == SSL_ERROR_WANT_WRITE) {
          if (!Wait(kWritable, deadline)) return false;
        } else if (err == SSL_ERROR_WANT_READ) {
          if (!Wait(kReadable, deadline)) return false;
        } else {
          return false;
        }
        continue;
      }
      long r = Send(fd_.get(), data.data(), chunk);
      if (r > 0) {
        data.remove_prefix(static_cast<std::size_t>(r));
        continue;
      }
      // Send returning 0 has no socket error to read, so it counts as a failure.
      SocketError error = r < 0 ? LastSocketError() : SocketError::kOther;
      if (error == SocketError::kInterrupted) continue;
      if (error == SocketError::kWouldBlock) {
        if (!Wait(kWritable, deadline)) return false;
        continue;
      }
      return false;
    }
    return true;
  }

  // Reads and drops whatever comes until the client hangs up, the limit
  // passes or the server stops.
  void HoldUntilHangUp(milliseconds limit) {
    auto deadline = Clock::now() + limit;
    std::string sink;
    while (ReadSome(sink, deadline) > 0) sink.clear();
  }

  // Ends a complete answer: TLS close_notify, end of our direction, then a
  // short drain so the client reads everything before our socket closes.
  void FinishGracefully() {
    if (ssl_) {
      // One SSL_shutdown call sends close_notify. The server does not wait for the client's own
      // close_notify.
      SSL_shutdown(ssl_.get());
      ERR_clear_error();
    }
    // Half-closing tells the client the answer has ended, while the socket can still be read for
    // the drain.
    ShutdownWrite(fd_.get());
    HoldUntilHangUp(kLingerLimit);
  }

 private:
  Socket fd_;
  SocketHandle wakeFd_;
  std::unique_ptr<SSL, SslFree> ssl_;
};

// Parses the head of a request; false when it is not a request at all.
bool ParseHead(std::string_view head, Request& request) {
  // The request line runs to the first CRLF, or is the whole head when there is none.
  std::size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  std::size_t sp1 = line.find(' ');
  // The method comes before the first space, the version after the last one, and the target
  // between them. A line with a single space has sp1 == sp2 and is rejected. For example "GET
  // /a?b=1 HTTP/1.1" gives target "/a?b=1" and path "/a".
  std::size_t sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return false;
  request.method = std::string(line.substr(0, sp1));
  request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  request.version = std::string(line.substr(sp2 + 1));
  request.path = request.target.substr(0, request.target.find('?'));
  std::size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view h = head.substr(pos, end - pos);
    pos = end + 2;
    // The blank line ends the headers.
    if (h.empty()) break;
    std::size_t colon = h.find(':');
    // A line without a colon is kept as a name with an empty value.
    if (colon == std::string_view::npos) {
      request.headers.emplace_back(std::string(h), std::string());
    } else {
      request.headers.emplace_back(std::string(h.substr(0, colon)), Trim(h.substr(colon + 1)));
    }
  }
  return true;
}

// Chunked encoding in steps of chunkSize, where 0 counts as 1. The body "hello" in steps of 2
// gives "2\r\nhe\r\n2\r\nll\r\n1\r\no\r\n0\r\n\r\n". An empty body gives only the last chunk.
std::string EncodeBody(const Response& r) {
  if (!r.chunked) return r.body;
  std::string out;
  std::size_t step = std::max<std::size_t>(r.chunkSize, 1);
  for (std::size_t i = 0; i < r.body.size(); i += step) {
    std::size_t n = std::min(step, r.body.size() - i);
    char size[32];
    // Chunk sizes are written in lowercase hex.
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    out += size;
    out.append(r.body, i, n);
    out += "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}

// The caller's headers come first. Transfer-Encoding, Content-Length and Connection are added only
// when missing. With omitContentLength, only the close of the connection ends the body.
std::string EncodeHead(const Response& r) {
  std::string head = "HTTP/1.1 " + std::to_string(r.status);
  if (!r.reason.empty()) head += " " + r.reason;
  head += "\r\n";
  for (const std::string& line : r.headers) head += line + "\r\n";
  if (r.chunked) {
    if (!HasLine(r.headers, "Transfer-Encoding")) head += "Transfer-Encoding: chunked\r\n";
  } else if (!r.omitContentLength && !HasLine(r.headers, "Content-Length") &&
             !HasLine(r.headers, "Transfer-Encoding")) {
    head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  }
  // Connection: close goes in unless the caller set any Connection header, so one request per
  // connection is the default.
  if (!HasLine(r.headers, "Connection")) head += "Connection: close\r\n";
  head += "\r\n";
  return head;
}

// True only when a Connection value is exactly keep-alive, ignoring case and blanks. "keep-alive,
// x" does not count.
bool KeepsAlive(const Response& r) {
  for (const std::string& line : r.headers) {
    std::size_t colon = line.find(':');
    if (colon != std::string::npos &&
        EqualsIgnoreCase(std::string_view(line).substr(0, colon), "Connection") &&
        EqualsIgnoreCase(Trim(std::string_view(line).substr(colon + 1)), "keep-alive"))
      return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string Request::Header(std::string_view name) const {
  // The first header of that name wins. A missing header and an empty one both give "".
  for (const auto& [n, v] : headers)
    if (EqualsIgnoreCase(n, name)) return v;
  return {};
}

bool Request::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return EqualsIgnoreCase(h.first, name); });
}

// Gives the text between the request line and the blank line, with each header's CRLF kept. "GET /
// HTTP/1.1\r\nA: 1\r\n\r\n" gives "A: 1\r\n". The result is empty when there are no headers
// (headEnd == lineEnd) or the head never ended.
std::string Request::HeaderBlock() const {
  std::size_t lineEnd = raw.find("\r\n");
  std::size_t headEnd = raw.find("\r\n\r\n");
  if (lineEnd == std::string::npos || headEnd == std::string::npos) return {};
  if (headEnd == lineEnd) return {};
  return raw.substr(lineEnd + 2, headEnd + 2 - (lineEnd + 2));
}

// Without a charset, the type is plain text/html.
Response Response::Html(std::string body, std::string_view charset) {
  Response r;
  std::string type = "Content-Type: text/html";
  if (!charset.empty()) type += "; charset=" + std::string(charset);
  r.headers.push_back(type);
  r.body = std::move(body);
  return r;
}

Response Response::Redirect(std::string location, int status) {
  Response r;
  r.status = status;
  // 302 and any status not listed get the reason "Found".
  switch (status) {
    case 301:
      r.reason = "Moved Permanently";
      break;
    case 303:
      r.reason = "See Other";
      break;
    case 307:
      r.reason = "Temporary Redirect";
      break;
    case 308:
      r.reason = "Permanent Redirect";
      break;
    default:
      r.reason = "Found";
      break;
  }
  r.headers.push_back("Location: " + location);
  return r;
}

// ServeOne writes raw as it stands, with no head of its own.
Response Response::Raw(std::string bytes) {
  Response r;
  r.raw = std::move(bytes);
  return r;
}

// A copy with keep-alive added. KeepsAlive finds it even when another Connection line is already
// there.
Response Response::KeepAlive() const {
  Response r = *this;
  r.headers.push_back("Connection: keep-alive");
  return r;
}

// ---------------------------------------------------------------------------

struct LoopbackServer::Impl {
  Options options;
  TlsMaterial material;
  std::unique_ptr<SSL_CTX, SslCtxFree> sslCtx;
  Socket listenFd;
  std::optional<WakeUp> wake;
  std::uint16_t port = 0;

  // Guards the route maps, fallback and requests, which tests change while connection threads read
  // them.
  mutable std::mutex mutex;
  std::map<std::string, Response> exactRoutes;
  std::map<std::string, Response> pathRoutes;
  Handler fallback;
  std::vector<Request> requests;
  // Counted per accepted socket and read without the lock.
  std::atomic<std::size_t> connections{0};

  struct Connection {
    std::thread thread;
    // Set by the connection thread when Serve returns, so Reap joins only threads that have
    // finished.
    std::atomic<bool> done{false};
  };
  // A list, so the Connection each thread holds by reference stays put while others are added and
  // erased.
  std::list<Connection> live;  // touched by the accept thread only, then by ~Impl
  std::thread acceptThread;

  void SetUpTls() {
    // The names the certificate is made for, plus the options' extra hosts.
    std::vector<std::string> hosts = {"localhost", "127.0.0.1", "mp.weixin.qq.com",
                                      "weixin.sogou.com"};
    hosts.insert(hosts.end(), options.extraHosts.begin(), options.extraHosts.end());
    material = MakeTlsMaterial(hosts);
    sslCtx.reset(SSL_CTX_new(TLS_server_method()));
    if (!sslCtx) throw std::runtime_error("loopback server: SSL_CTX_new");
    SSL_CTX_set_min_proto_version(sslCtx.get(), TLS1_2_VERSION);
    std::unique_ptr<BIO, BioFree> certBio(
        BIO_new_mem_buf(material.certPem.data(), static_cast<int>(material.certPem.size())));
    std::unique_ptr<X509, X509Free> cert(
        PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<BIO, BioFree> keyBio(
        BIO_new_mem_buf(material.keyPem.data(), static_cast<int>(material.keyPem.size())));
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    // Any failure to parse or install the certificate or key throws, so the constructor fails.
    if (!cert || !key || SSL_CTX_use_certificate(sslCtx.get(), cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(sslCtx.get(), key.get()) != 1)
      throw std::runtime_error("loopback server: certificate");
  }

  void Listen() {
    listenFd = ListenOnLoopback(port);
    if (!listenFd.valid()) throw std::runtime_error("loopback server: bind/listen");
    // The wake-up exists only once listening has succeeded. AcceptLoop and Serve both rely on it.
    wake.emplace();
  }

  void AcceptLoop() {
    for (;;) {
      PollEntry fds[2] = {{listenFd.get(), kReadable}, {wake->Pollable(), kReadable}};
      int n = Poll(fds, 2, 1000);
      if (n < 0) return;
      // A fired wake-up stops the accept loop.
      if (fds[1].revents != 0) return;
      // Finished connection threads are joined every round, including idle one-second timeouts, so
      // live does not grow with every connection.
      Reap();
      if (n == 0 || (fds[0].revents & kReadable) == 0) continue;
      Socket accepted = Accept(listenFd);
      if (!accepted.valid()) continue;
      ++connections;
      Connection& c = live.emplace_back();
      c.thread = std::thread([this, &c, sock = std::move(accepted)]() mutable {
        Serve(std::move(sock));
        c.done = true;
      });
    }
  }

  void Reap() {
    for (auto it = live.begin(); it != live.end();) {
      if (it->done) {
        it->thread.join();
        it = live.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The exact target (with its query) is tried first, then the path without its query, then the
  // fallback. For example "/a?x=1" finds Route("/a?x=1"), while "/a?x=2" falls to RoutePath("/a").
  Response Choose(const Request& request) {
    Handler handler;
    {
      std::lock_guard lock(mutex);
      if (auto it = exactRoutes.find(request.target); it != exactRoutes.end()) return it->second;
      if (auto it = pathRoutes.find(request.path); it != pathRoutes.end()) return it->second;
      handler = fallback;
    }
    // The handler runs outside the lock, so it may call Route or Requests without deadlock. An
    // exception becomes a 500 carrying its message.
    if (handler) {
      try {
        return handler(request);
      } catch (const std::exception& e) {
        Response r;
        r.status = 500;
        r.reason = "Internal Server Error";
        r.body = e.what();
        return r;
      }
    }
    Response r;
    r.status = 404;
    r.reason = "Not Found";
    r.headers.push_back("Content-Type: text/plain");
    r.body = "not found";
    return r;
  }

  // Reads one request; false when the client sent no complete request.
  static bool ReadRequest(Channel& channel, Request& request) {
    // One deadline covers the head and the body together.
    auto deadline = Clock::now() + kReadLimit;
    std::string& raw = request.raw;
    std::size_t headEnd;
    while ((headEnd = raw.find("\r\n\r\n")) == std::string::npos) {
      if (raw.size() > kMaxRequestHead || channel.ReadSome(raw, deadline) <= 0) return false;
    }
    // The head is passed through its last header's CRLF, so ParseHead sees the same line ends
    // throughout.
    if (!ParseHead(std::string_view(raw).substr(0, headEnd + 2), request)) return false;
    std::size_t want = 0;
    std::string length = request.Header("Content-Length");
    // strtoull reads a non-numeric length as 0.
    if (!length.empty()) want = std::strtoull(length.c_str(), nullptr, 10);
    std::size_t bodyStart = headEnd + 4;
    // When the client stops early, the body is whatever arrived. substr clamps to it.
    while (raw.size() - bodyStart < want) {
      if (channel.ReadSome(raw, deadline) <= 0) break;
    }
    request.body = raw.substr(bodyStart, want);
    return true;
  }

  void Serve(Socket sock) {
    Channel channel(std::move(sock), wake->Pollable());
    // A failed handshake ends the connection before any request is recorded.
    if (sslCtx && !channel.StartTls(sslCtx.get())) return;
    while (ServeOne(channel)) {
    }
  }

  // Reads and answers one request; true when the connection stays open for
  // the next one (a whole answer that said Connection: keep-alive).
  bool ServeOne(Channel& channel) {
    Request request;
    if (!ReadRequest(channel, request)) return false;
    {
      std::lock_guard lock(mutex);
      // Recorded before the answer, so Requests sees it even when the answer is delayed, held back
      // or cut.
      requests.push_back(request);
    }
    Response r = Choose(request);

    if (r.delay.count() > 0) {
      PollEntry stop = {wake->Pollable(), kReadable};
      // The delay waits on the wake-up alone, so a stopping server ends it at once and drops the
      // connection.
      if (Poll(&stop, 1, static_cast<int>(r.delay.count())) != 0) return false;
    }
    if (r.neverAnswer) {
      // Nothing is sent. The connection is held until the client hangs up or the limit passes.
      channel.HoldUntilHangUp(kHoldLimit);
      return false;
    }
    if (r.raw) {
      if (channel.WriteAll(*r.raw)) channel.FinishGracefully();
      return false;
    }
    std::string head = EncodeHead(r);
    // A HEAD request gets the head alone, with Content-Length still giving the full body's size.
    std::string body = request.method == "HEAD" ? std::string() : EncodeBody(r);
    if (r.closeAfter) {
      channel.WriteAll(head + body.substr(0, std::min(*r.closeAfter, body.size())));
      return false;  // the socket closes without a TLS close_notify: a cut, not an end
    }
    // The head and the first stallAfter body bytes are sent, then the server holds. Without
    // stallFor it closes after kHoldLimit. With it, the rest is sent after the hold.
    if (r.stallAfter) {
      std::size_t part = std::min(*r.stallAfter, body.size());
      if (!channel.WriteAll(head + body.substr(0, part))) return false;
      channel.HoldUntilHangUp(r.stallFor.value_or(kHoldLimit));
      if (!r.stallFor) return false;
      if (channel.WriteAll(std::string_view(body).substr(part))) channel.FinishGracefully();
      return false;
    }
    if (!channel.WriteAll(head) || !channel.WriteAll(body)) return false;
    // A kept-alive connection skips the finish and goes on to read the next request.
    if (KeepsAlive(r)) return true;
    channel.FinishGracefully();
    return false;
  }

  ~Impl() {
    // Firing the wake-up ends every wait. The accept thread is joined before live is walked, so no
    // new connection is added meanwhile.
    if (wake) wake->Fire();
    if (acceptThread.joinable()) acceptThread.join();
    for (Connection& c : live) c.thread.join();
  }
};

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : impl_(std::make_unique<Impl>()) {
  // SSL_write may write to a socket whose peer has gone; that must be an
  // error return, not a signal that ends the test binary.
  UseSockets();
  impl_->options = std::move(options);
  if (impl_->options.tls) impl_->SetUpTls();
  impl_->Listen();
  // The thread gets the Impl pointer. ~Impl joins it, so the Impl outlives the thread.
  impl_->acceptThread = std::thread([impl = impl_.get()] { impl->AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() = default;

std::uint16_t LoopbackServer::Port() const { return impl_->port; }
bool LoopbackServer::IsTls() const { return impl_->options.tls; }

std::string LoopbackServer::Url(std::string_view pathAndQuery) const {
  return std::string(IsTls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) +
         std::string(pathAndQuery);
}

const std::string& LoopbackServer::CaPem() const { return impl_->material.caPem; }

// A later Route for the same target replaces the earlier response. It applies to requests chosen
// from then on.
void LoopbackServer::Route(std::string target, Response response) {
  std::lock_guard lock(impl_->mutex);
  impl_->exactRoutes[std::move(target)] = std::move(response);
}

void LoopbackServer::RoutePath(std::string path, Response response) {
  std::lock_guard lock(impl_->mutex);
  impl_->pathRoutes[std::move(path)] = std::move(response);
}

void LoopbackServer::SetFallback(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

std::vector<Request> LoopbackServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

std::size_t LoopbackServer::ConnectionCount() const { return impl_->connections; }

std::uint16_t UnusedLoopbackPort() {
  std::uint16_t port = FreeLoopbackPort();  // bound, never listened on, released
  if (port == 0) throw std::runtime_error("UnusedLoopbackPort: bind");
  return port;
}

}  // namespace gavrel::testing
