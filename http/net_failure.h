// http/net_failure.h
//
// What kind of trouble ended an exchange, for the window and the command line
// to name in a word. WebVisit sets it next to its numbered status text, which
// stays the same whatever the kind (a refused connection and a bad
// certificate both read "711 发送请求失败!"); the kind and curl's own words
// (WebVisitArgs::errorDetail) say which it was.
// Example: NetFailureText(NetFailure::kRefused) == Utf8ToText("连接被拒绝")
#pragma once

#include "text/types.h"

namespace gavrel {

enum class NetFailure {
  kNone,         // the exchange completed: an answer with its whole body
  kRefused,      // nothing listens at the server's address and port
  kNameLookup,   // the server's name did not resolve
  kCertificate,  // the server's certificate failed the check (or the roots could not be read)
  kTimeout,      // a wait ran out (connecting, the answer, or the body stalled)
  kCancelled,    // the caller's cancel flag ended the call
  kProxy,        // the proxy could not be reached or refused the tunnel
  kTls,          // the secure connection failed for another reason
  kOther,        // anything else (bad address, broken answer, setup refused, ...)
};

// The kind as a short phrase in the program's code page: "连接被拒绝",
// "域名解析失败", "证书校验失败", "超时", "已取消", "代理服务器拒绝连接",
// "安全连接失败", "网络错误"; "" for kNone (and for a value outside the enum).
[[nodiscard]] Text NetFailureText(NetFailure failure);

}  // namespace gavrel
