// cli/exchange_log.h
//
// The lines --verbose writes to standard error for each exchange, in curl's
// manner: a request going out, the status of its answer, a redirect that is
// followed.
// Example:
//   ExchangeLine({.kind = ExchangeEvent::Kind::kRequest,
//                 .address = "https://mp.weixin.qq.com/s/abc", .method = "GET"})
//     == "> GET https://mp.weixin.qq.com/s/abc\n"
//   kResponse with statusText "302 Found":     "< 302 Found\n"
//   kRedirect to "https://mp.weixin.qq.com/x": "* redirect to https://mp.weixin.qq.com/x\n"
// A control character from the server (an escape sequence in a Location or a
// status text) is written as '?', so that nothing the server sends can steer
// the terminal.
#pragma once

#include <string>

#include "http/exchange_events.h"
#include "text/user_language.h"

namespace gavrel::cli {

// The redirect's words are in language ("* 重定向到 ..." in Chinese); the
// request and status lines are the protocol's own.
[[nodiscard]] std::string ExchangeLine(const ExchangeEvent& event,
                                       Language language = Language::kEnglish);

}  // namespace gavrel::cli
