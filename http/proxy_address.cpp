// http/proxy_address.cpp
//
// curl itself only says a proxy or a route is bad when a request uses it;
// these few rules say it up front.
#include "http/proxy_address.h"

#include <array>
#include <cctype>

namespace gavrel {
namespace {

// The five-digit limit keeps value from overflowing; leading zeros pass ("08080" is 8080), while
// "0" and "65536" fail the range check.
bool IsPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool IsHost(std::string_view host) {
  if (host.empty()) return false;
  // A bracketed host needs at least four bytes, as in "[::]", and holds only hex digits, ':' and
  // '.'; so "[::1]" passes and a '%' inside fails.
  if (host.front() == '[') {
    if (host.size() < 4 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are let through unchecked, so non-ASCII names pass.
    if (!(std::isalnum(u) || c == '-' || c == '.' || c == '_' || u >= 0x80)) return false;
  }
  return true;
}

bool HasBlank(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Any control byte, space or DEL anywhere rejects the whole text.
    if (u <= 0x20 || u == 0x7F) return true;
  }
  return false;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only a is folded; b must already be lower case, as every entry of kSchemes is.
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// "host:port" (host possibly in brackets) split at the port's colon.
bool SplitHostPort(std::string_view text, std::string_view& host, std::string_view& port) {
  // The last colon is used, so "[::1]:8080" splits into "[::1]" and "8080", while an unbracketed
  // "::1:8080" gives host "::1", which IsHost rejects.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  return true;
}

// The next field of a connect-to entry: up to a ':' outside brackets.
std::string_view NextField(std::string_view& rest, bool& more) {
  std::size_t i = 0;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    // Colons inside brackets are skipped; a '[' with no ']' makes the whole rest a single field.
    i = close == std::string_view::npos ? rest.size() : close + 1;
  }
  const std::size_t colon = rest.find(':', i);
  more = colon != std::string_view::npos;
  const std::string_view field = rest.substr(0, more ? colon : rest.size());
  // When more is false, rest is emptied and this field is the last.
  rest.remove_prefix(more ? colon + 1 : rest.size());
  return field;
}

}  // namespace

bool IsProxyAddress(std::string_view proxy) {
  if (proxy.empty() || HasBlank(proxy)) return false;
  if (const std::size_t scheme = proxy.find("://"); scheme != std::string_view::npos) {
    static constexpr std::array<std::string_view, 6> kSchemes = {
        "http", "https", "socks4", "socks4a", "socks5", "socks5h"};
    bool known = false;
    for (std::string_view s : kSchemes) known = known || EqualsIgnoringCase(proxy.substr(0, scheme), s);
    if (!known) return false;
    proxy.remove_prefix(scheme + 3);
  }
  // The last '@' is used, so a password containing '@' stays in the user part: "u:p@ss@h:1" leaves
  // "h:1".
  if (const std::size_t at = proxy.rfind('@'); at != std::string_view::npos) {
    if (at == 0) return false;  // "@" with no user before it
    proxy.remove_prefix(at + 1);
  }
  if (proxy.ends_with("/")) proxy.remove_suffix(1);
  std::string_view host, port;
  return SplitHostPort(proxy, host, port) && IsHost(host) && IsPort(port);
}

bool IsConnectToEntry(std::string_view entry) {
  if (entry.empty() || HasBlank(entry)) return false;
  std::string_view rest = entry;
  bool more = true;
  for (int field = 0; field < 4; ++field) {
    if (!more) return false;
    const std::string_view value = NextField(rest, more);
    // An empty field passes unchecked, so "::b:81" is accepted.
    if (value.empty()) continue;
    // Fields 0 and 2 are hosts, fields 1 and 3 are ports.
    if (field % 2 == 0 ? !IsHost(value) : !IsPort(value)) return false;
  }
  // A fifth field, as in "a:1:b:2:c", leaves more true and fails; fewer than four fields fail
  // inside the loop.
  return !more;
}

}  // namespace gavrel
