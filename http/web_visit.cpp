// http/web_visit.cpp
//
// The exchange, stage by stage: check the address, set up the transfer
// (request, proxy, time-outs, credentials, certificates, cookies, redirects,
// header block), run it, then read the answer into the caller's outputs
// (raw headers and status text, cookies and Location, body and its charset).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "http/address.h"
#include "http/curl_holder.h"
#include "http/http.h"
#include "http/response_head.h"
#include "http/transfer.h"
#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

constexpr const char* kVerbs[] = {"GET",     "POST",   "HEAD",  "PUT",
                                  "OPTIONS", "DELETE", "TRACE", "CONNECT"};
constexpr int kGet = 0, kPost = 1, kHead = 2, kPut = 3;
constexpr long kMaxRedirects = 10;
constexpr std::int64_t kDefaultTimeoutMs = 30000;
// Large pages (an article is often several MB) arrive in fewer, larger
// pieces than with curl's 16 KB default; the curl tool uses 100 KB.
constexpr long kReceiveBuffer = 256 * 1024;
// A file of trusted roots larger than this is no PEM bundle we should load
// (the system's whole bundle is about 200 KB).
constexpr std::uintmax_t kMaxCaFile = 16u << 20;
constexpr std::string_view kPemCertificate = "-----BEGIN CERTIFICATE-----";

bool Set(CURL* easy, CURLoption option, long value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}
bool Set(CURL* easy, CURLoption option, const char* value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}
bool Set(CURL* easy, CURLoption option, const std::string& value) {
  return Set(easy, option, value.c_str());
}
bool Set(CURL* easy, CURLoption option, curl_slist* value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

bool LineHasName(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  return CompareText(line.substr(0, name.size()), name, false) == 0;
}

// The header block as curl's list. Empty lines are skipped; a line with a CR,
// LF or zero byte left in it, or without a colon, is refused (false), since
// curl would either drop it or let it split the request. A header with an
// empty value goes as "Name;", curl's way of sending "Name:". curl's own
// Accept, Expect, (with a body) Content-Type and (through a proxy)
// Proxy-Connection are switched off unless the block has them.
bool BuildCurlHeaders(std::string_view block, bool bodyGoesOut, bool viaProxy, CurlList& list) {
  bool hasAccept = false, hasExpect = false, hasContentType = false, hasProxyConnection = false;
  for (std::string_view line : HeaderLines(block)) {
    if (line.empty()) continue;
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    hasAccept = hasAccept || LineHasName(line, "Accept");
    hasExpect = hasExpect || LineHasName(line, "Expect");
    hasContentType = hasContentType || LineHasName(line, "Content-Type");
    hasProxyConnection = hasProxyConnection || LineHasName(line, "Proxy-Connection");
    bool emptyValue = line.find_first_not_of(" \t", colon + 1) == Text::npos;
    if (!list.Append(emptyValue ? std::string(line.substr(0, colon)) + ";" : std::string(line)))
      return false;
  }
  if (!hasAccept && !list.Append("Accept:")) return false;
  if (!hasExpect && !list.Append("Expect:")) return false;
  if (bodyGoesOut && !hasContentType && !list.Append("Content-Type:")) return false;
  if (viaProxy && !hasProxyConnection && !list.Append("Proxy-Connection:")) return false;
  return true;
}

// Request line and body. The body goes out whatever the method, except for
// HEAD, whose answer has no body to wait for.
bool SetMethodAndBody(CURL* easy, int method, const Bytes& body, bool& bodyGoesOut) {
  if (method < 0 || method > 7) method = kGet;
  const char* verb = kVerbs[method];
  bool hasBody = !body.empty();
  // POST and PUT state their (possibly zero) length, as servers expect.
  bool sendLength = hasBody || method == kPost || method == kPut;
  bodyGoesOut = false;
  if (method == kHead) return Set(easy, CURLOPT_NOBODY, 1L);
  if (!sendLength) {
    if (method == kGet) return Set(easy, CURLOPT_HTTPGET, 1L);
    return Set(easy, CURLOPT_CUSTOMREQUEST, verb);
  }
  static const char kEmpty[] = "";
  const char* data = hasBody ? reinterpret_cast<const char*>(body.data()) : kEmpty;
  bodyGoesOut = true;
  bool ok = Set(easy, CURLOPT_POST, 1L) &&
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body.size())) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data) == CURLE_OK;
  if (ok && method != kPost) ok = Set(easy, CURLOPT_CUSTOMREQUEST, verb);
  return ok;
}

// One host of a CONNECT_TO entry at the front of entry, up to the ':' behind
// it: a name or address without ':' (may be empty), or an IPv6 address in
// brackets. Returns the rest behind the ':', or nullopt.
std::optional<std::string_view> SkipHost(std::string_view entry) {
  std::size_t end = 0;
  if (!entry.empty() && entry.front() == '[') {
    end = entry.find(']');
    if (end == std::string_view::npos) return std::nullopt;
    ++end;
  } else {
    end = entry.find(':');
    if (end == std::string_view::npos) return std::nullopt;
  }
  if (end >= entry.size() || entry[end] != ':') return std::nullopt;
  std::string_view host = entry.substr(0, end);
  for (char ch : host) {
    auto u = static_cast<unsigned char>(ch);
    if (u <= 0x20 || u == 0x7F || ch == '/' || ch == '@') return std::nullopt;
  }
  return entry.substr(end + 1);
}

// A port of an entry: empty (any) or a decimal number up to 65535.
bool IsPort(std::string_view port) {
  if (port.size() > 5) return false;
  unsigned value = 0;
  for (char ch : port) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<unsigned>(ch - '0');
  }
  return value <= 65535;
}

// "HOST1:PORT1:HOST2:PORT2", as curl reads it. curl itself skips an entry
// it cannot read and connects to the address's own host: that would send a
// request meant for elsewhere out to the network.
bool IsConnectToEntry(std::string_view entry) {
  auto rest = SkipHost(entry);
  if (!rest) return false;
  std::size_t colon = rest->find(':');
  if (colon == std::string_view::npos || !IsPort(rest->substr(0, colon))) return false;
  auto port2 = SkipHost(rest->substr(colon + 1));
  return port2 && IsPort(*port2);
}

using Stage = std::optional<EngineFailure>;  // empty: the stage went through
constexpr Stage kDone = std::nullopt;

bool IsAscii(std::string_view s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

// The PEM text of a file of roots into pem; false with the reason in why.
// The file of that UTF-8 name, opened for reading in binary mode. Through a
// path made from the UTF-8 text, so that Windows opens it by its wide name
// (a narrow name there is read in the ANSI code page, and Chinese names are
// not found); a name that is not UTF-8 opens nothing.
std::ifstream OpenByUtf8Name(const std::string& name) {
  try {
    return std::ifstream(std::filesystem::path(std::u8string(name.begin(), name.end())),
                         std::ios::binary);
  } catch (const std::exception&) {
    return std::ifstream();
  }
}

// The size and time of change of the file of that UTF-8 name; nullopt when
// either cannot be had.
std::optional<WebSession::FileStamp> StampOf(const std::string& name) {
  try {
    const std::filesystem::path path(std::u8string(name.begin(), name.end()));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto changed = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return WebSession::FileStamp{.size = size,
                                 .changed = static_cast<std::int64_t>(
                                     changed.time_since_epoch().count())};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool ReadRootsFile(const Text& path, std::string& pem, std::string& why) {
  const std::string name = TextToUtf8(path);
  std::ifstream file = OpenByUtf8Name(name);
  if (!file) {
    why = "Cannot open the CA certificate file " + name;
    return false;
  }
  std::string content;
  char buffer[64 * 1024];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    content.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (content.size() > kMaxCaFile) {
      why = "The CA certificate file " + name + " is too large to be a PEM bundle";
      return false;
    }
  }
  if (file.bad()) {
    why = "Cannot read the CA certificate file " + name;
    return false;
  }
  if (content.find(kPemCertificate) == std::string::npos) {
    why = "No PEM certificate in the CA certificate file " + name;
    return false;
  }
  pem = std::move(content);
  return true;
}

// One call: its handles, its request body and its settings, all its own.
class Exchange {
 public:
  explicit Exchange(WebVisitArgs& args) : a_(args) {}

  Text Run() {
    a_.failure = NetFailure::kNone;
    a_.engineFailure.reset();
    a_.errorDetail.clear();
    a_.finalAddress.clear();
    if (!CurlReady()) return Fail(EngineFailure::kPlatform);
    address_ = CheckAddress(a_.url);
    if (!address_) return Fail(EngineFailure::kAddress);
    if (curl_.Easy() == nullptr) return Fail(EngineFailure::kSession);
    for (Stage (Exchange::*stage)() :
         {&Exchange::SetRequest, &Exchange::SetProxy, &Exchange::SetTimeouts,
          &Exchange::SetCredentials, &Exchange::SetCertificates, &Exchange::SetCookies,
          &Exchange::SetRedirects, &Exchange::SetHeaders, &Exchange::SetRoutes,
          &Exchange::SetSession}) {
      if (Stage failed = (this->*stage)()) return Fail(*failed);
    }
    // The session's multi handle from its last call, when there is one.
    WebSession* session = a_.session != nullptr && a_.session->Valid() ? a_.session : nullptr;
    if (session != nullptr) curl_.AdoptMulti(session->TakeMulti());
    // Made here only when the session had none to give.
    if (curl_.Multi() == nullptr) return Fail(EngineFailure::kConnection);
    TransferOutcome out =
        RunTransfer(curl_, {.idleLimit = std::chrono::milliseconds(timeoutMs_),
                            .followRedirects = !a_.disableRedirects,
                            .bodySize = bodyGoesOut_ ? body_->size() : 0,
                            .viaProxy = !a_.proxy.empty(),
                            .cancel = a_.cancel,
                            .observer = &a_.observer,
                            .decoder = &decoder_});
    // Only a transfer that went well leaves its multi handle to the next
    // call: after a cancel or a failure a fresh one starts clean.
    if (session != nullptr && !out.failure) session->KeepMulti(curl_.GiveUpMulti());
    a_.failure = out.kind;
    a_.errorDetail = IsAscii(out.detail) ? out.detail : Utf8ToText(out.detail);
    if (out.failure && *out.failure != EngineFailure::kRead) return Fail(*out.failure, out.kind);
    if (out.failure) a_.statusText = EngineMessage(EngineFailure::kRead);
    a_.finalAddress = out.finalAddress;
    return ReadAnswer(out);
  }

 private:
  // Address, HTTP/1.1 only, method and body.
  Stage SetRequest() {
    body_ = &a_.postBytes;
    if (a_.postBytes.empty()) {
      textBody_ = TextToBytes(a_.postText);
      body_ = &textBody_;
    }
    CURL* e = curl_.Easy();
    bool ok = Set(e, CURLOPT_URL, address_->url) && Set(e, CURLOPT_PROTOCOLS_STR, "http,https") &&
              Set(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
              Set(e, CURLOPT_NOSIGNAL, 1L) && Set(e, CURLOPT_BUFFERSIZE, kReceiveBuffer) &&
              SetMethodAndBody(e, a_.method, *body_, bodyGoesOut_);
    return ok ? kDone : Stage(EngineFailure::kRequest);
  }

  // The proxy given, in any form curl takes; without one, the
  // environment's proxies as curl reads them (http_proxy, https_proxy,
  // ALL_PROXY, NO_PROXY). Either way a tunnel request goes without curl's
  // own Proxy-Connection line, and the proxy's answer to it is not the
  // server's answer: it never reaches the collected headers.
  Stage SetProxy() {
    CURL* e = curl_.Easy();
    bool ok = (a_.proxy.empty() || Set(e, CURLOPT_PROXY, a_.proxy)) &&
              (a_.noProxy.empty() || Set(e, CURLOPT_NOPROXY, a_.noProxy)) &&
              curl_.proxyHeaders.Append("Proxy-Connection:") &&
              Set(e, CURLOPT_PROXYHEADER, curl_.proxyHeaders.get()) &&
              Set(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    return ok ? kDone : Stage(EngineFailure::kSession);
  }

  // t for connecting (name, TCP, TLS); t without any byte once the request
  // is under way is RunTransfer's part.
  Stage SetTimeouts() {
    timeoutMs_ = a_.timeoutSeconds > 0 ? std::int64_t{a_.timeoutSeconds} * 1000 : kDefaultTimeoutMs;
    bool ok = Set(curl_.Easy(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs_));
    return ok ? kDone : Stage(EngineFailure::kTimeouts);
  }

  // Basic authentication, each pair only when both members are given.
  Stage SetCredentials() {
    CURL* e = curl_.Easy();
    bool ok = true;
    if (!a_.serverUser.empty() && !a_.serverPassword.empty()) {
      ok = Set(e, CURLOPT_USERNAME, a_.serverUser) && Set(e, CURLOPT_PASSWORD, a_.serverPassword) &&
           Set(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    if (ok && !a_.proxyUser.empty() && !a_.proxyPassword.empty()) {
      ok = Set(e, CURLOPT_PROXYUSERNAME, a_.proxyUser) &&
           Set(e, CURLOPT_PROXYPASSWORD, a_.proxyPassword) &&
           Set(e, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    return ok ? kDone : Stage(EngineFailure::kCredentials);
  }

  // Peer and host name verified, against the system's roots, or the
  // caller's file of roots in the place of the system's bundle file.
  Stage SetCertificates() {
    CURL* e = curl_.Easy();
    const std::string* roots = nullptr;
    std::string readRoots;
    if (!a_.caCertFile.empty()) {
      // A session keeps the file's text from one call to the next while the
      // file stays as it was.
      WebSession* session = a_.session != nullptr && a_.session->Valid() ? a_.session : nullptr;
      const std::string name = TextToUtf8(a_.caCertFile);
      const std::optional<WebSession::FileStamp> stamp =
          session != nullptr ? StampOf(name) : std::nullopt;
      if (stamp) roots = session->KeptRoots(name, *stamp);
      if (roots == nullptr) {
        std::string why;
        if (!ReadRootsFile(a_.caCertFile, readRoots, why)) {
          a_.errorDetail = why;
          failureKind_ = NetFailure::kCertificate;
          return EngineFailure::kSend;
        }
        readRoots += '\n';
        roots = &readRoots;
        if (stamp) {
          session->KeepRoots(name, *stamp, std::move(readRoots));
          roots = session->KeptRoots(name, *stamp);
        }
      }
    }
    bool ok = Set(e, CURLOPT_SSL_VERIFYPEER, 1L) && Set(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (ok && roots != nullptr) {
      // libcurl copies the blob: the session may change what it keeps.
      curl_blob blob{const_cast<char*>(roots->data()), roots->size(), CURL_BLOB_COPY};
      ok = curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
    }
    return ok ? kDone : Stage(EngineFailure::kCertificate);
  }
  // No cookie engine at all for an empty jar; curl's own for the exchange
  // (redirect hops included) otherwise.
  Stage SetCookies() {
    if (a_.cookies.empty() || Set(curl_.Easy(), CURLOPT_COOKIEFILE, "")) return kDone;
    return EngineFailure::kCookies;
  }

  // Followed unless disabled, at most 10, never from https down to http
  // (curl's protocol list for an https start; RunTransfer for later hops).
  Stage SetRedirects() {
    CURL* e = curl_.Easy();
    bool follow = !a_.disableRedirects;
    bool ok = Set(e, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    if (ok && follow) {
      ok = Set(e, CURLOPT_MAXREDIRS, kMaxRedirects) &&
           Set(e, CURLOPT_REDIR_PROTOCOLS_STR, address_->secure ? "https" : "http,https");
    }
    return ok ? kDone : Stage(EngineFailure::kRedirects);
  }

  Stage SetHeaders() {
    Text block = BuildHeaderBlock(a_.extraHeaders, a_.method, a_.cookies, a_.addDefaultHeaders,
                                  a_.normalizeHeaderCase);
    bool ok = BuildCurlHeaders(block, bodyGoesOut_, !a_.proxy.empty(), curl_.headers) &&
              Set(curl_.Easy(), CURLOPT_HTTPHEADER, curl_.headers.get());
    return ok ? kDone : Stage(EngineFailure::kHeaders);
  }

  // The caller's CONNECT_TO entries. An entry curl would skip, or one with a
  // zero byte (it would reach curl cut short), is refused.
  Stage SetRoutes() {
    for (const std::string& entry : a_.connectTo) {
      if (!IsConnectToEntry(entry)) {
        a_.errorDetail = "Malformed connect-to entry (HOST1:PORT1:HOST2:PORT2 expected): " + entry;
        a_.errorDetail.erase(std::remove(a_.errorDetail.begin(), a_.errorDetail.end(), '\0'),
                             a_.errorDetail.end());
        return EngineFailure::kRequest;
      }
      if (!curl_.connectTo.Append(entry)) return EngineFailure::kRequest;
    }
    if (curl_.connectTo.get() != nullptr &&
        !Set(curl_.Easy(), CURLOPT_CONNECT_TO, curl_.connectTo.get()))
      return EngineFailure::kRequest;
    return kDone;
  }

  // The caller's session, when libcurl could make it.
  Stage SetSession() {
    if (a_.session == nullptr || !a_.session->Valid()) return kDone;
    if (curl_easy_setopt(curl_.Easy(), CURLOPT_SHARE, a_.session->Share()) == CURLE_OK)
      return kDone;
    return EngineFailure::kSession;
  }

  // The outputs from the final response. The raw block as Text ends at a
  // zero byte, if any; the status text replaces a read failure's message.
  Text ReadAnswer(TransferOutcome& out) {
    a_.responseHeaders = out.head.substr(0, out.head.find('\0'));
    a_.statusText = StatusTextOf(a_.responseHeaders);
    HarvestResponseHeaders(a_.responseHeaders, a_.cookies, a_.receivedCookies, a_.location,
                           a_.mergeReceivedCookies);
    Text result = decoder_.Finish(out.body, &a_.declaredCharset);
    a_.responseBytes = std::move(out.body);
    return result;
  }

  // kind: what failed, when the transfer (or a stage) knows it; the set-up
  // failures are kOther, a cancel is kCancelled.
  Text Fail(EngineFailure failure, std::optional<NetFailure> kind = std::nullopt) {
    a_.statusText = EngineMessage(failure);
    a_.engineFailure = failure;
    if (kind) {
      a_.failure = *kind;
    } else if (failureKind_) {
      a_.failure = *failureKind_;
    } else {
      a_.failure = failure == EngineFailure::kCancelled ? NetFailure::kCancelled : NetFailure::kOther;
    }
    return {};
  }

  WebVisitArgs& a_;
  std::optional<CheckedAddress> address_;
  const Bytes* body_ = nullptr;
  Bytes textBody_;
  bool bodyGoesOut_ = false;
  std::int64_t timeoutMs_ = kDefaultTimeoutMs;
  std::optional<NetFailure> failureKind_;  // set by a stage that knows the kind
  CurlHolder curl_;
  BodyDecoder decoder_;  // decodes the page while it arrives
};

}  // namespace

Text WebVisit(WebVisitArgs& args) {
  try {
    return Exchange(args).Run();
  } catch (const std::bad_alloc&) {
    // A body beyond the memory there is: the same as a failed read.
    args.statusText = EngineMessage(EngineFailure::kRead);
    return {};
  }
}

bool WarmUpWebVisits() { return CurlReady(); }

Text WebVisit(std::string_view url) {
  WebVisitArgs args;
  args.url = Text(url);
  return WebVisit(args);
}

}  // namespace gavrel
