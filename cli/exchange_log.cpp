// cli/exchange_log.cpp
#include "cli/exchange_log.h"

#include <string_view>

#include "cli/messages.h"

namespace gavrel::cli {
namespace {

// Each byte below 0x20, and 0x7F, becomes '?'. Bytes from 0x80 up are left unchanged, so UTF-8
// text passes through.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

std::string ExchangeLine(const ExchangeEvent& event, Language language) {
  switch (event.kind) {
    case ExchangeEvent::Kind::kRequest:
      return "> " + Printable(event.method) + " " + Printable(event.address) + "\n";
    case ExchangeEvent::Kind::kResponse:
      // The server's status text is preferred; when it is empty the numeric code is shown, as in
      // "< 404".
      return "< " +
             Printable(event.statusText.empty() ? std::to_string(event.status)
                                                : event.statusText) +
             "\n";
    case ExchangeEvent::Kind::kRedirect:
      return "* " + Say(language, Message::kRedirectTo, {Printable(event.address)}) + "\n";
  }
  // Reached only for a kind outside the three handled above.
  return {};
}

}  // namespace gavrel::cli
