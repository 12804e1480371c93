// lookups/fetch.cpp
#include "lookups/fetch.h"

#include <algorithm>

#include "http/body_decoding.h"
#include "http/header_block.h"
#include "http/utf8_page.h"
#include "http/web_session.h"
#include "text/primitives.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// What a current desktop browser sends; the service serves its article
// pages to it as it does to people.
constexpr std::string_view kBrowserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";

// The engine decodes a page by the charset its meta tag declares. A page
// without one (the service's small notice pages) is still UTF-8: said so by
// its Content-Type, or plain from its bytes, since the service and the
// search serve nothing else. Such a page is decoded again from its bytes.
void DecodeUndeclaredPage(const WebVisitArgs& call, Text& page) {
  if (call.responseBytes.empty() || !call.declaredCharset.empty()) return;
  const Text type = GetHeaderValue(call.responseHeaders, "Content-Type");
  const Pos at = FindText(type, "charset=", 1, true);
  if (at > 0) {
    Text charset = type.substr(static_cast<std::size_t>(at - 1) + 8);
    charset = charset.substr(0, charset.find_first_of("; \t\""));
    if (auto decoded = DecodeBodyAs(call.responseBytes, charset)) page = std::move(*decoded);
    return;
  }
  // Said nowhere: UTF-8 when the bytes are well-formed UTF-8 (GBK text hardly
  // ever is), else left as the engine read it.
  if (auto decoded = DecodeUtf8Page(call.responseBytes)) page = std::move(*decoded);
}

}  // namespace

FetchResult FetchPage(std::string_view address, const FetchSettings& settings,
                      const FetchExtras& extras) {
  FetchResult result;
  const bool cancelledBefore = settings.cancel != nullptr && settings.cancel->load();
  if (cancelledBefore || (settings.beforeRequest && !settings.beforeRequest(address))) {
    result.cancelled = true;
    result.failure = NetFailure::kCancelled;
    result.statusText = EngineMessage(EngineFailure::kCancelled);
    return result;
  }

  WebVisitArgs call{.url = Text(address)};
  call.timeoutSeconds = settings.timeoutSeconds;
  call.proxy = settings.proxy;
  call.noProxy = settings.noProxy;
  call.caCertFile = settings.caCertFile;
  call.connectTo = settings.connectTo;
  call.session = settings.session;
  call.cancel = settings.cancel;
  call.observer = settings.observer;
  call.cookies = extras.cookies;
  call.extraHeaders = "User-Agent: ";
  call.extraHeaders += settings.userAgent.empty() ? Text(kBrowserAgent) : settings.userAgent;
  if (!extras.referer.empty()) {
    call.extraHeaders += "\r\nReferer: ";
    call.extraHeaders += extras.referer;
  }

  result.page = WebVisit(call);
  DecodeUndeclaredPage(call, result.page);
  result.ok = call.failure == NetFailure::kNone;
  result.cancelled = call.failure == NetFailure::kCancelled;
  result.badAddress = call.engineFailure == EngineFailure::kAddress;
  result.finalAddress = std::move(call.finalAddress);
  result.statusText = std::move(call.statusText);
  result.failure = call.failure;
  result.errorDetail = std::move(call.errorDetail);
  result.receivedCookies = std::move(call.receivedCookies);
  return result;
}

Text FetchFailureNotice(const FetchResult& result) {
  if (result.cancelled) return Utf8ToText(u8"已取消");
  Text notice = Utf8ToText(u8"网络连接失败：");
  const bool vague = result.failure == NetFailure::kOther || result.failure == NetFailure::kNone;
  notice += vague ? result.statusText : NetFailureText(result.failure);
  return notice;
}

}  // namespace gavrel
