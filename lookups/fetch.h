// lookups/fetch.h
//
// How the tools reach the network, and the one fetch they all use. The
// settings carry what a caller may choose (time-out, proxy, extra trusted
// roots, connect-to routes, User-Agent, a shared session for connection
// reuse, a cancel flag and a hook that runs before each request, for
// pacing); FetchPage turns them into one WebVisit and reports what came back
// and, on failure, why.
// Example:
//   FetchSettings net{.timeoutSeconds = 10};
//   FetchResult r = FetchPage("https://mp.weixin.qq.com/s/abc", net);
//   if (!r.ok) Show(r.failure);   // NetFailure::kTimeout, ...
//
// Thread rule: FetchPage runs on the calling thread. The settings and the
// session they point to must not be used by two calls at once; the cancel
// flag may be set from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>
#include <vector>

#include "http/http.h"
#include "text/types.h"

namespace gavrel {

class WebSession;

struct FetchSettings {
  int timeoutSeconds = 0;        // each wait; 0: the engine's 30 s
  Text proxy{};                  // as curl's --proxy; "" : the environment's
  Text noProxy{};                // as curl's --noproxy; "" : the environment's NO_PROXY
  Text caCertFile{};             // PEM file of extra trusted roots; "" for none
  std::vector<Text> connectTo{};  // "HOST1:PORT1:HOST2:PORT2" routes, as curl's --connect-to
  Text userAgent{};              // "" : the tools' own browser User-Agent
  WebSession* session = nullptr;  // shared connections across fetches; nullptr: none
  const std::atomic<bool>* cancel = nullptr;  // set to true: the fetch ends at once
  // Runs before every request with its address (pacing: it may wait). A
  // false answer gives the request up as cancelled. Empty: no hook.
  std::function<bool(std::string_view address)> beforeRequest{};
  // Sogou's cookies, carried from one search to the next as a browser
  // carries them: each search sends them and adds what it receives, and the
  // jump request gets them all. nullptr: each search starts without
  // cookies. The text is used by one fetch at a time.
  Text* sogouCookies = nullptr;
  // Told of each request, response status and redirect of every fetch
  // (http/exchange_events.h), on the fetching thread. Empty: nothing.
  ExchangeObserver observer{};
  // For a batch over these settings (lookups/batch.h): the least seconds
  // between two requests to one host. A single fetch ignores it.
  double pacingSeconds = 5.0;
};

struct FetchResult {
  bool ok = false;           // an answer arrived (any status, 404 included)
  bool badAddress = false;   // the address could not be asked for at all
  bool cancelled = false;    // the cancel flag or the hook stopped it
  Text page{};               // the body, decoded ("" when !ok)
  Text finalAddress{};       // where the answer came from, after redirects
  Text statusText{};         // "200 OK" or the engine's numbered message
  NetFailure failure = NetFailure::kNone;
  Text errorDetail{};        // the network library's own words, ASCII
  Text receivedCookies{};    // the answer's cookies, as name=value pairs
};

// Extra request inputs for the one tool that needs them (the search's jump
// link must carry the search's cookies and the search address as Referer).
struct FetchExtras {
  Text cookies{};
  Text referer{};
};

// One GET of address with the settings. Never fails: a failure comes back
// with ok == false and the cause in failure/statusText/errorDetail.
[[nodiscard]] FetchResult FetchPage(std::string_view address, const FetchSettings& settings,
                                    const FetchExtras& extras = {});

// What the user is told of a failed fetch, in the program's code page:
// "网络连接失败：" followed by the cause (连接被拒绝, 域名解析失败, 超时, ...,
// or the engine's numbered message where the kind says no more), or
// "已取消" for a cancelled one.
[[nodiscard]] Text FetchFailureNotice(const FetchResult& result);

}  // namespace gavrel
