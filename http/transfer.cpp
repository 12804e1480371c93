// http/transfer.cpp
#include "http/transfer.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <string>
#include <string_view>

#include "text/ascii.h"

namespace gavrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSlice = std::chrono::milliseconds(50);
// A Content-Length is only a hint for reserving; a server that claims more
// than this gets its body grown as it arrives instead.
constexpr std::uint64_t kMaxReserve = 64u << 20;

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// What the callbacks collect; they run inside libcurl and must not throw.
struct Collector {
  CURL* easy = nullptr;
  bool followRedirects = false;
  const ExchangeObserver* observer = nullptr;
  BodyDecoder* decoder = nullptr;

  std::string head;
  bool inHead = false;        // between a status line and its blank line
  bool headComplete = false;  // the blank line of the current final (not 1xx) response came
  int status = 0;
  bool hasLocation = false;
  std::string location;           // the first Location value with one
  bool redirectPending = false;   // a 3xx curl is about to follow
  bool refusedDowngrade = false;  // we stopped curl from following https -> http
  Bytes body;
  bool outOfMemory = false;

  Clock::time_point lastActivity = Clock::now();
  curl_off_t uploaded = 0;

  void StartResponse() {
    head.clear();
    body.clear();
    if (decoder != nullptr) decoder->Reset();
    inHead = true;
    headComplete = false;
    status = 0;
    hasLocation = false;
    location.clear();
    redirectPending = false;
    refusedDowngrade = false;
  }

  [[nodiscard]] bool Watched() const { return observer != nullptr && *observer; }
  [[nodiscard]] std::string CurrentAddress() const {
    char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    return current != nullptr ? std::string(current) : std::string();
  }
  // The observer's exceptions stay out of libcurl.
  void Tell(const ExchangeEvent& event) const {
    try {
      (*observer)(event);
    } catch (...) {
    }
  }
  // The response whose blank line just came: its status, and whether curl
  // follows it.
  void TellResponse() const {
    if (!Watched()) return;
    std::string_view statusLine = std::string_view(head).substr(0, head.find("\r\n"));
    ExchangeEvent response{.kind = ExchangeEvent::Kind::kResponse, .address = CurrentAddress(),
                           .status = status};
    if (statusLine.size() > 9) response.statusText = std::string(statusLine.substr(9));
    Tell(response);
    if (redirectPending) {
      Tell({.kind = ExchangeEvent::Kind::kRedirect, .address = location, .status = status});
    }
  }
};

int ParseStatus(std::string_view statusLine) {
  std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  std::string_view rest = TrimLeft(statusLine.substr(space + 1));
  int code = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), code);
  return code;
}

// curl follows every 3xx answer that names a Location (304, 305 and codes
// it does not know included), so each of them is checked for a step down.
bool IsFollowedStatus(int status) { return status >= 300 && status <= 399; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Returns false to stop the transfer.
bool OnHeaderLine(Collector& c, std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!c.inHead) {
    // Trailers of a chunked body are not part of the header block.
    if (!StartsWithAsciiWord(line, 0, "http/")) return true;
    c.StartResponse();
    c.status = ParseStatus(line);
  }
  c.head.append(line);
  c.head.append("\r\n");
  if (line.empty()) {
    c.inHead = false;
    // An interim 1xx answer is not the answer: the final one is still to come.
    if (c.status >= 100 && c.status <= 199) return true;
    c.headComplete = true;
    if (c.followRedirects && c.hasLocation && IsFollowedStatus(c.status)) {
      c.redirectPending = true;
      if (c.refusedDowngrade) {
        c.redirectPending = false;
        c.TellResponse();
        return false;  // this 3xx is the final response
      }
    }
    c.TellResponse();
    return true;
  }
  if (StartsWithAsciiWord(line, 0, "location:")) {
    // curl goes by the first Location with a value; an empty one is no
    // redirect, and without another the 3xx is the final answer.
    std::string_view target = TrimRight(TrimLeft(line.substr(9)));
    if (target.empty() || c.hasLocation) return true;
    c.hasLocation = true;
    c.location.assign(target);
    char* current = nullptr;
    curl_easy_getinfo(c.easy, CURLINFO_EFFECTIVE_URL, &current);
    c.refusedDowngrade = current != nullptr && StartsWithAsciiWord(current, 0, "https:") &&
                         StartsWithAsciiWord(target, 0, "http:");
  } else if (StartsWithAsciiWord(line, 0, "content-length:")) {
    std::string_view value = TrimLeft(line.substr(15));
    std::uint64_t length = 0;
    std::from_chars(value.data(), value.data() + value.size(), length);
    c.body.reserve(static_cast<std::size_t>(std::min(length, kMaxReserve)));
  }
  return true;
}

extern "C" std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* user) {
  auto& c = *static_cast<Collector*>(user);
  std::size_t n = size * count;
  c.lastActivity = Clock::now();
  try {
    return OnHeaderLine(c, std::string_view(data, n)) ? n : 0;
  } catch (const std::bad_alloc&) {
    c.outOfMemory = true;
    return 0;
  }
}

extern "C" std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* user) {
  auto& c = *static_cast<Collector*>(user);
  std::size_t n = size * count;
  c.lastActivity = Clock::now();
  try {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    c.body.insert(c.body.end(), bytes, bytes + n);
    if (c.decoder != nullptr) c.decoder->Take(c.body);
    return n;
  } catch (const std::bad_alloc&) {
    c.outOfMemory = true;
    return 0;
  }
}

// curl's debug stream, on only while an observer watches: each request head
// that goes out is a request (the tunnel request to a proxy is not).
extern "C" int DebugCallback(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto& c = *static_cast<Collector*>(user);
  if (type != CURLINFO_HEADER_OUT || !c.Watched()) return 0;
  try {
    std::string_view head(data, size);
    std::string_view method = head.substr(0, head.find_first_of(" \r\n"));
    if (method.empty() || method == "CONNECT") return 0;
    c.Tell({.kind = ExchangeEvent::Kind::kRequest, .address = c.CurrentAddress(),
            .method = std::string(method)});
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

extern "C" int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto& c = *static_cast<Collector*>(user);
  if (ulnow != c.uploaded) {
    c.uploaded = ulnow;
    c.lastActivity = Clock::now();
  }
  return 0;
}

// libcurl's result mapped onto the engine's failures. answered: a complete
// header block of a response that is not about to be replaced by a redirect;
// redirecting: a complete 3xx answer that curl was about to follow.
std::optional<EngineFailure> Classify(CURLcode code, bool answered, bool redirecting) {
  switch (code) {
    case CURLE_OK:
      return answered ? std::nullopt : std::optional(EngineFailure::kNoAnswer);
    case CURLE_URL_MALFORMAT:
      // The caller's address was checked before; a Location that cannot be
      // parsed is a redirect that failed, as one to a scheme not followed.
      return redirecting ? EngineFailure::kNoAnswer : EngineFailure::kAddress;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:  // only the connect time-out is set
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SEND_ERROR:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_LOGIN_DENIED:
      return EngineFailure::kSend;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
      return EngineFailure::kNoAnswer;
    case CURLE_OUT_OF_MEMORY:
      // libcurl refuses to build a request head of 1 MiB or more (an address
      // that long): the request never went out.
      return answered ? EngineFailure::kRead : EngineFailure::kSend;
    case CURLE_SETOPT_OPTION_SYNTAX:
      // An entry curl parses only when the transfer starts (a CONNECT_TO
      // line) is malformed: the request could not be made.
      return EngineFailure::kRequest;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // A redirect to a scheme we do not follow after a complete answer, or
      // an answer that is not HTTP/1.x at all.
      return answered ? std::nullopt : std::optional(EngineFailure::kNoAnswer);
    default:
      // Broken off while reading (PARTIAL_FILE, RECV_ERROR, WRITE_ERROR,
      // BAD_CONTENT_ENCODING, ...).
      return answered ? EngineFailure::kRead : EngineFailure::kNoAnswer;
  }
}

// The kind of a failed libcurl result. Anything curl reports while reaching
// a proxy (its name, its port, its answer to the tunnel request) is the
// proxy's.
NetFailure KindOf(CURLcode code, bool viaProxy) {
  switch (code) {
    case CURLE_OK:
      return NetFailure::kNone;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NetFailure::kProxy;
    case CURLE_COULDNT_CONNECT:
      return viaProxy ? NetFailure::kProxy : NetFailure::kRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
      return NetFailure::kNameLookup;
    case CURLE_OPERATION_TIMEDOUT:
      return NetFailure::kTimeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return NetFailure::kCertificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return NetFailure::kTls;
    default:
      return NetFailure::kOther;
  }
}

// True when a proxy answered the tunnel request (CONNECT) with anything but
// a 2xx: the request never reached the server.
bool TunnelRefused(CURL* easy) {
  long connectCode = 0;
  if (curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode) != CURLE_OK) return false;
  return connectCode != 0 && (connectCode < 200 || connectCode > 299);
}

}  // namespace

TransferOutcome RunTransfer(CurlHolder& curl, const TransferSettings& settings) {
  TransferOutcome out;
  const auto cancelled = [&settings] {
    return settings.cancel != nullptr && settings.cancel->load();
  };
  if (cancelled()) {
    out.failure = EngineFailure::kCancelled;
    out.kind = NetFailure::kCancelled;
    return out;
  }
  const std::chrono::milliseconds idleLimit = settings.idleLimit;
  Collector c;
  c.easy = curl.Easy();
  c.followRedirects = settings.followRedirects;
  c.observer = settings.observer;
  c.decoder = settings.decoder;
  CURL* easy = curl.Easy();
  if (c.Watched()) {
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &DebugCallback);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &c);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  }
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &c);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &c);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &c);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  if (!AttachToMulti(curl)) {
    out.failure = EngineFailure::kConnection;
    out.kind = NetFailure::kOther;
    return out;
  }
  CURLM* multi = curl.Multi();
  // The callbacks point at c: the handle leaves the multi, and forgets them,
  // before c goes out of scope, on every path.
  struct Detach {
    CurlHolder& curl;
    ~Detach() {
      DetachFromMulti(curl);
      CURL* easy = curl.Easy();
      curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
      curl_easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, nullptr);
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, nullptr);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
      curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
      curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, nullptr);
      curl_easy_setopt(easy, CURLOPT_DEBUGDATA, nullptr);
    }
  } detach{curl};

  std::optional<EngineFailure> stalled;
  bool stopped = false;  // by the cancel flag
  c.lastActivity = Clock::now();
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (running == 0) break;
    if (cancelled()) {
      stopped = true;
      break;
    }
    auto now = Clock::now();
    if (now - c.lastActivity >= idleLimit) {
      // Before the request starts going out, curl's connect time-out rules.
      curl_off_t pretransfer = 0;
      curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
      if (pretransfer > 0 || c.inHead || c.headComplete) {
        if (c.headComplete && !c.redirectPending) {
          stalled = EngineFailure::kRead;
        } else if (static_cast<std::uint64_t>(c.uploaded) < settings.bodySize && !c.inHead) {
          stalled = EngineFailure::kSend;
        } else {
          stalled = EngineFailure::kNoAnswer;
        }
        break;
      }
    }
    // Wake up in time for the idle limit, and at least every slice.
    auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(idleLimit - (now - c.lastActivity));
    auto wait = kSlice;
    if (remaining.count() > 0) wait = std::min(wait, remaining + std::chrono::milliseconds(1));
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }

  if (stopped) {
    out.failure = EngineFailure::kCancelled;
    out.kind = NetFailure::kCancelled;
    return out;
  }
  CURLcode code = CURLE_OK;
  bool done = false;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE) {
      code = msg->data.result;
      done = true;
    }
  }
  bool answered = c.headComplete && !c.redirectPending;
  if (stalled) {
    out.failure = stalled;
    out.kind = NetFailure::kTimeout;
    out.detail = "Operation timed out: nothing sent or received for " +
                 std::to_string(idleLimit.count()) + " milliseconds";
  } else if (!done) {
    out.failure = answered ? EngineFailure::kRead : EngineFailure::kNoAnswer;
    out.kind = NetFailure::kOther;
  } else if (c.refusedDowngrade && answered && code == CURLE_WRITE_ERROR && !c.outOfMemory &&
             c.body.empty()) {
    out.failure = std::nullopt;  // we stopped at the 3xx on purpose
  } else if (code != CURLE_OK && !answered && TunnelRefused(easy)) {
    out.failure = EngineFailure::kSend;  // the server was never reached
    out.kind = NetFailure::kProxy;
  } else {
    out.failure = Classify(code, answered, c.headComplete && c.redirectPending);
    if (out.failure) out.kind = code == CURLE_OK ? NetFailure::kOther : KindOf(code, settings.viaProxy);
  }
  if (out.failure && out.detail.empty() && code != CURLE_OK) {
    const char* text = curl.ErrorText();
    out.detail = text != nullptr && *text != '\0' ? text : curl_easy_strerror(code);
  }
  if (out.failure && out.detail.empty() && c.outOfMemory) out.detail = "Out of memory";
  if (!out.failure || *out.failure == EngineFailure::kRead) {
    out.head = std::move(c.head);
    out.body = std::move(c.body);
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective != nullptr)
      out.finalAddress = effective;
  }
  return out;
}

}  // namespace gavrel
