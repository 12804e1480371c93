// http/transfer.h
//
// Driving one configured libcurl transfer to its end: the response of the
// final hop is collected (its raw header block and body), every wait is
// bounded, the caller's cancel flag is read between slices of at most
// 50 ms, and the outcome is mapped onto the
// engine's failures, the kind of network failure and curl's own words.
// Example:
//   TransferOutcome out = RunTransfer(curl, {.idleLimit = std::chrono::seconds(30)});
//   if (!out.failure) use(out.head, out.body);
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "http/body_decoding.h"
#include "http/curl_holder.h"
#include "http/exchange_events.h"
#include "http/messages.h"
#include "http/net_failure.h"
#include "text/types.h"

namespace gavrel {

struct TransferOutcome {
  // Empty: the exchange completed. kRead: the answer began and then broke
  // off or stalled; head and body hold what arrived. Anything else: nothing
  // usable arrived.
  std::optional<EngineFailure> failure;
  // The final response's header block as received: its status line and
  // header lines, each ending in CRLF, then the CRLF of the blank line.
  std::string head;
  Bytes body;
  // kNone exactly when failure is empty.
  NetFailure kind = NetFailure::kNone;
  // curl's error text (its error buffer, else the text of its result code),
  // or ours for what we decided ourselves (a stall); "" when all went well.
  std::string detail;
  // The address of the final response (curl's effective URL); "" when no
  // answer came (failure set and not kRead).
  std::string finalAddress;
};

struct TransferSettings {
  // No byte sent or received for this long ends the transfer.
  std::chrono::milliseconds idleLimit{30000};
  bool followRedirects = true;
  // Size of the request body going out (for the send phase).
  std::uint64_t bodySize = 0;
  // The transfer goes through a proxy: failing to reach it is the proxy's.
  bool viaProxy = false;
  // Read between slices; true ends the transfer as kCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Told of each request, response and followed redirect (exchange_events.h);
  // nullptr or empty: nothing is watched and curl's debug output stays off.
  const ExchangeObserver* observer = nullptr;
  // Given the body each time bytes arrive, and reset at each new response
  // (a redirect's body is not the page); nullptr: none.
  BodyDecoder* decoder = nullptr;
};

// Runs curl's easy handle (fully configured, callbacks excepted) through its
// multi handle. idleLimit bounds every wait once the request is under way:
// no byte sent or received for that long ends the transfer (712 before the
// answer began, 713 after, 711 while the body is still going out). The
// connection phase is bounded by the handle's own CURLOPT_CONNECTTIMEOUT.
// With followRedirects, a redirect from https down to http is not followed:
// that 3xx response becomes the final one. A cancel flag that reads true
// (before the start or at any slice) ends the transfer with kCancelled and
// nothing of the answer, within one slice.
[[nodiscard]] TransferOutcome RunTransfer(CurlHolder& curl, const TransferSettings& settings);

}  // namespace gavrel
