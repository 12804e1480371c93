// http/net_failure.cpp
#include "http/net_failure.h"

#include "text/codepage.h"

namespace gavrel {

// kNone gives "" just as a value outside the enum does, so an empty result means there is no kind
// to name.
Text NetFailureText(NetFailure failure) {
  switch (failure) {
    case NetFailure::kNone:
      return {};
    case NetFailure::kRefused:
      return Utf8ToText("连接被拒绝");
    case NetFailure::kNameLookup:
      return Utf8ToText("域名解析失败");
    case NetFailure::kCertificate:
      return Utf8ToText("证书校验失败");
    case NetFailure::kTimeout:
      return Utf8ToText("超时");
    case NetFailure::kCancelled:
      return Utf8ToText("已取消");
    case NetFailure::kProxy:
      return Utf8ToText("代理服务器拒绝连接");
    case NetFailure::kTls:
      return Utf8ToText("安全连接失败");
    case NetFailure::kOther:
      return Utf8ToText("网络错误");
  }
  // Reached only for a value outside the enum.
  return {};
}

}  // namespace gavrel
