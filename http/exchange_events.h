// http/exchange_events.h
//
// What a caller may watch of an exchange as it goes: each request that goes
// out (the first and each redirect hop), each response's status, and each
// redirect that is followed. Typed data only; the words a person reads are
// the caller's (gavrel-cli's --verbose writes them to standard error).
// Example:
//   WebVisitArgs call{.url = "http://mp.weixin.qq.com/s/abc"};
//   call.observer = [](const ExchangeEvent& e) { Log(e); };
//   WebVisit(call);
//   // kRequest GET http://mp.weixin.qq.com/s/abc
//   // kResponse 302 "302 Found"
//   // kRedirect 302 -> https://mp.weixin.qq.com/s/abc
//   // kRequest GET https://mp.weixin.qq.com/s/abc
//   // kResponse 200 "200 OK"
//
// Threads: the observer runs on the thread of the call, inside it, in the
// order above. It must not throw (an exception it throws is dropped) and it
// must not start another exchange with the same WebVisitArgs.
#pragma once

#include <functional>
#include <string>

namespace gavrel {

struct ExchangeEvent {
  enum class Kind {
    kRequest,   // a request went out: method and address
    kResponse,  // a response's header block came in: status, statusText, address
    kRedirect,  // that response is followed: status and address (its Location as sent)
  };
  Kind kind = Kind::kRequest;
  // kRequest: the address asked for (the hop's own, after redirects);
  // kResponse: the address that answered; kRedirect: the Location value,
  // as the server sent it (it may be relative).
  std::string address{};
  std::string method{};      // kRequest: "GET", "POST", ...
  int status = 0;            // kResponse, kRedirect: the status code
  std::string statusText{};  // kResponse: the status line from its code on, "200 OK"
};

using ExchangeObserver = std::function<void(const ExchangeEvent&)>;

}  // namespace gavrel
