// http/web_session.h
//
// A session shared by a series of WebVisit calls: libcurl's share object
// holding the connection pool, the TLS session cache and the DNS cache, so
// that the second request to a host reuses the first one's connection (no
// new TCP connection, no new TLS handshake) as long as the server keeps it
// open. Without a session every WebVisit opens and closes its own.
// Example:
//   WebSession session;
//   for (const Text& url : urls) {
//     WebVisitArgs call{.url = url};
//     call.session = &session;
//     Text page = WebVisit(call);
//   }
//
// Threads: a session may be made, used and destroyed on any thread, but it
// serves one WebVisit at a time; two calls that run at once (on two
// threads) each need their own session, or
// none. The share carries the locks libcurl asks for, but libcurl does not
// promise a connection pool used by calls on several threads at once to be
// safe, so the rule stands. Destroy a session only when no call is using
// it; its open connections close with it.
// A session that libcurl could not make (Valid() false) is ignored by
// WebVisit: the calls run as without one.
//
// The session also keeps the multi handle of its last call that went well,
// for the next call to drive its transfer with (a new one per call costs
// system calls), and the text of the last file of trusted roots its
// calls read (WebVisitArgs::caCertFile), so that a batch does not read the
// same file for every request; the file is read again when its size or its
// time of change is no longer the one it was read with.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace gavrel {

class WebSession {
 public:
  WebSession();
  ~WebSession();
  WebSession(WebSession&& other) noexcept;
  WebSession& operator=(WebSession&& other) noexcept;
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // False when libcurl could not make the share (or after a move from it).
  [[nodiscard]] bool Valid() const;
  // The share for CURLOPT_SHARE; nullptr when not Valid().
  [[nodiscard]] CURLSH* Share() const;

  // The multi handle kept by KeepMulti, now the caller's to own (nullptr:
  // none kept, or after a move from the session).
  [[nodiscard]] CURLM* TakeMulti();
  // Takes multi over (no easy handle may be in it) for a later TakeMulti;
  // one is kept at most, any other is cleaned up. nullptr is ignored.
  void KeepMulti(CURLM* multi);

  // What identifies one version of a file: its size and time of change.
  struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t changed = 0;  // in the file system's own ticks
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  // The roots kept for path when they were read from the file as stamp
  // says it is now; nullptr otherwise (and after a move from the session).
  [[nodiscard]] const std::string* KeptRoots(const std::string& path, const FileStamp& stamp) const;
  // Keeps pem as the roots of path at stamp, in the place of any kept before.
  void KeepRoots(const std::string& path, const FileStamp& stamp, std::string pem);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gavrel
