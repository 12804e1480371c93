// http/proxy_address.h
//
// Checks of the network options a user types, in the forms curl takes, so
// that a mistake is refused before a batch starts instead of failing every
// request of it.
// Example: IsProxyAddress("socks5h://user:pw@127.0.0.1:1080") == true
#pragma once

#include <string_view>

namespace gavrel {

// A proxy as curl's --proxy takes it: [scheme://][user[:password]@]host:port
// with scheme one of http, https, socks4, socks4a, socks5, socks5h (any
// letter case; none means http); host a name, an IPv4 address or an IPv6
// address in brackets; port 1 to 65535. Nothing may follow the port but a
// single "/". Blanks and control characters anywhere: false.
[[nodiscard]] bool IsProxyAddress(std::string_view proxy);

// A route as curl's --connect-to takes it: HOST1:PORT1:HOST2:PORT2, each
// host a name, an IPv4 address or an IPv6 address in brackets, each port 1
// to 65535; any of the four may be empty (curl's "any" or "the same").
// Blanks and control characters anywhere: false.
[[nodiscard]] bool IsConnectToEntry(std::string_view entry);

}  // namespace gavrel
