// lookups/fetch.cpp
#include "lookups/fetch.h"

#include "http/web_session.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// What a current desktop browser sends; the service serves its article
// pages to it as it does to people.
constexpr std::string_view kBrowserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";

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
  call.caCertFile = settings.caCertFile;
  call.connectTo = settings.connectTo;
  call.session = settings.session;
  call.cancel = settings.cancel;
  call.cookies = extras.cookies;
  call.extraHeaders = "User-Agent: ";
  call.extraHeaders += settings.userAgent.empty() ? Text(kBrowserAgent) : settings.userAgent;
  if (!extras.referer.empty()) {
    call.extraHeaders += "\r\nReferer: ";
    call.extraHeaders += extras.referer;
  }

  result.page = WebVisit(call);
  result.ok = call.failure == NetFailure::kNone;
  result.cancelled = call.failure == NetFailure::kCancelled;
  result.badAddress = call.statusText == EngineMessage(EngineFailure::kAddress);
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
