// http/http.h
//
// The request engine: WebVisit performs one complete HTTP or HTTPS exchange
// over libcurl and returns the response body as Text. Every network access
// of the program goes through it. It runs on the calling thread, keeps no
// state between calls (unless given a WebSession) and never throws: a
// failure puts one of the numbered messages of http/messages.h into
// statusText and returns the empty text.
//
// Threads: WebVisit may run on any thread, and calls on different threads are
// independent of each other (each has its own handles and its own args). A
// WebVisitArgs, and a WebSession, serve one call at a time. A call blocks
// its thread until it ends, so a window runs it off its own thread.
//
// The three tools call it with the address alone:
//   Text page = WebVisit("https://mp.weixin.qq.com/s/abc");
// which is a GET with the default header block (http/header_block.h),
// redirects followed (at most 10, never from https down to http), no cookie
// engine, 30 seconds for each wait, certificates verified against the
// system's roots, and the body re-decoded by the charset its page declares
// (http/body_decoding.h).
//
// Everything else goes through WebVisitArgs, whose fields carry the
// parameters in their usual order; outputs are written in place, and an
// output that a path does not reach keeps what the caller put there:
//   WebVisitArgs call{.url = "http://weixin.sogou.com/weixin?type=1",
//                     .cookies = jar, .timeoutSeconds = 5};
//   Text page = WebVisit(call);   // call.statusText == "200 OK", ...
//
// On the wire a request carries exactly: the request line (HTTP/1.1), Host,
// the header block, and Content-Length when a body goes out.
//
// Tests point a call at loopback servers as a user does: connectTo routes
// and a caCertFile of the test servers' roots.
#pragma once

#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

#include "http/body_decoding.h"
#include "http/cookies.h"
#include "http/exchange_events.h"
#include "http/header_block.h"
#include "http/messages.h"
#include "http/net_failure.h"
#include "http/web_session.h"
#include "text/types.h"

namespace gavrel {

struct WebVisitArgs {
  Text url{};                        // in: http or https address
  int method = 0;                    // in: 0 GET 1 POST 2 HEAD 3 PUT 4 OPTIONS 5 DELETE
                                     //     6 TRACE 7 CONNECT, anything else GET
  Text postText{};                   // in: body as text
  Text cookies{};                    // in/out: cookies to send; merged (see cookies.h)
  Text receivedCookies{};            // in/out: the response's cookies are appended
  Text extraHeaders{};               // in: the caller's header lines, CRLF-separated
  Text responseHeaders{};            // out: raw header block of the final response
  bool disableRedirects = false;     // in
  Text serverUser{};                 // in: Basic authentication at the server,
  Text serverPassword{};             //     used when both are non-empty
  // in: the proxy as curl's --proxy takes it,
  //     [scheme://][user:password@]host:port with http, https, socks4,
  //     socks4a, socks5 or socks5h (none: http); "" for none given, in
  //     which case the environment's http_proxy, https_proxy and ALL_PROXY
  //     are used as curl uses them
  Text proxy{};
  // in: hosts that go around the proxy, as curl's --noproxy ("*" for all);
  //     "" leaves it to the environment's NO_PROXY
  Text noProxy{};
  Text proxyUser{};                  // in: Basic authentication at the proxy,
  Text proxyPassword{};              //     used when both are non-empty
  int timeoutSeconds = 0;            // in: limit of each wait; 0 or less: 30
  Text location{};                   // out: the final response's Location value
  Text statusText{};                 // out: "200 OK", or a failure message
  Text declaredCharset{};            // out: the charset the body's meta tag declares
                                     //      (DeclaredCharset), "" when none
  Bytes responseBytes{};             // out: the body exactly as received
  bool mergeReceivedCookies = true;  // in
  bool addDefaultHeaders = true;     // in
  Bytes postBytes{};                 // in: body as bytes; wins over postText
  bool normalizeHeaderCase = true;   // in

  // When it reads true the call ends within about 0.1 s with
  // "714 请求已取消!" and failure kCancelled; the flag is read before the
  // request starts and between slices of the wait. Owned by the caller, who
  // may set it from any thread.
  const std::atomic<bool>* cancel = nullptr;  // in
  // Connections, TLS sessions and name lookups shared with the other calls
  // of the same session (see web_session.h); nullptr: this call alone.
  WebSession* session = nullptr;  // in
  // A PEM file of extra trusted roots, as curl's --cacert: it takes the place
  // of the system's CA bundle file, the system's CA directory stays in use.
  // The path is in the program's code page. Unreadable, or without a PEM
  // certificate: "711 发送请求失败!", failure kCertificate, and errorDetail
  // says why; nothing is connected.
  Text caCertFile{};  // in
  // curl CONNECT_TO entries "HOST1:PORT1:HOST2:PORT2", as curl's
  // --connect-to: a request for HOST1:PORT1 connects to HOST2:PORT2 while the
  // Host header, TLS server name and certificate check keep HOST1. An entry
  // curl cannot parse: "704 创建WinHttp请求失败!".
  std::vector<Text> connectTo{};  // in
  // Told of each request that goes out, each response's status and each
  // redirect followed (http/exchange_events.h); empty: nothing is told.
  ExchangeObserver observer{};  // in
  // Written on every call:
  Text finalAddress{};                     // out: the final response's address
                                           //      after redirects; "" when no answer
  NetFailure failure = NetFailure::kNone;  // out: kNone exactly when the exchange
                                           //      completed (see below)
  Text errorDetail{};                      // out: curl's own words, "" when none
  // out: the engine's failure behind statusText when it is a failure message
  // (701 for an address it cannot use, ...), nullopt when an answer came
  // (a broken-off body included: 713 with the part that came).
  std::optional<EngineFailure> engineFailure{};
};

// One exchange with every parameter. failure, errorDetail and finalAddress
// are written on every call: kNone, "" and the address when an answer came
// whole; when statusText is a failure message, or the body broke off (713,
// statusText then holding the status), failure names the kind and
// errorDetail holds curl's error text ("Failed to connect to 127.0.0.1 port
// 1 after 0 ms: Couldn't connect to server"), our own words for a stall
// ("Operation timed out: nothing sent or received for 1000 milliseconds") or
// an unreadable caCertFile, and "" where curl said nothing (the set-up
// messages 700-710, 714). failure is kOther for the set-up messages and for
// answers that were no HTTP. finalAddress is also set for 713.
// Other outputs, when reached:
//  - responseHeaders: the final response's status line and header lines,
//    each ending in CRLF, then a blank line (CRLF CRLF at the end);
//  - statusText: responseHeaders from its 10th byte to the first CRLF
//    ("200 OK", "404 Not Found"), also when the body broke off (713);
//    otherwise the failure message;
//  - location, receivedCookies, cookies: see HarvestResponseHeaders;
//  - responseBytes: every body byte received, zero bytes included.
// Result: the body as Text (up to its first zero byte), re-decoded by its
// declared charset (DecodeBody); "" on failure. A 404 is no failure. A body
// that breaks off or stalls gives the bytes received so far.
Text WebVisit(WebVisitArgs& args);

// A GET of url with every other parameter at its default.
Text WebVisit(std::string_view url);

// Readies the engine for WebVisit ahead of the first call: libcurl's global
// set-up, and in a program that loads libcurl on demand
// (http/curl_on_demand.h), loading it. Never needed (the first call does the
// same), and done once: later calls return at once. Blocks while the
// library loads (milliseconds), so a window calls it off its own thread. Any
// thread, at any time, also while calls run. False when libcurl cannot
// start (WebVisit then fails with EngineFailure::kPlatform).
bool WarmUpWebVisits();

}  // namespace gavrel
