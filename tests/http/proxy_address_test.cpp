// The forms of --proxy and --connect-to a user may type, as curl takes them,
// and the mistakes refused before a batch starts.
#include <gtest/gtest.h>

#include <string>

#include "http/proxy_address.h"

namespace gavrel {
namespace {

TEST(ProxyAddress, CurlsFormsAndMistakes) {
  struct Case {
    std::string proxy;
    bool good;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true},
      {"http://proxy.example:3128", true},
      {"HTTPS://proxy.example:443", true},
      {"socks4://10.0.0.1:1080", true},
      {"socks4a://10.0.0.1:1080", true},
      {"socks5://user:secret@127.0.0.1:1080", true},
      {"socks5h://127.0.0.1:1080/", true},
      {"http://[::1]:8080", true},
      {"http://user@proxy.example:8080", true},
      {"", false},
      {"proxy.example", false},           // no port
      {"http://proxy.example:", false},   // empty port
      {"http://proxy.example:0", false},
      {"http://proxy.example:65536", false},
      {"http://proxy.example:80x", false},
      {"ftp://proxy.example:21", false},  // not a proxy scheme
      {"socks6://proxy.example:1080", false},
      {"http://:8080", false},            // no host
      {"http://@proxy.example:8080", false},
      {"http://proxy example:8080", false},
      {"http://proxy.example:8080/path", false},
      {"http://[::1:8080", false},
      {std::string("http://proxy.example:80\0", 24), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proxy);
    EXPECT_EQ(IsProxyAddress(c.proxy), c.good);
  }
}

TEST(ProxyAddress, ConnectToEntries) {
  struct Case {
    std::string entry;
    bool good;
  };
  const Case cases[] = {
      {"mp.weixin.qq.com:443:127.0.0.1:4443", true},
      {"::127.0.0.1:4443", true},                 // any host, any port
      {"mp.weixin.qq.com:443:[::1]:4443", true},
      {"[::1]:443:localhost:", true},             // the same port
      {"mp.weixin.qq.com:443:127.0.0.1", false},  // three fields
      {"a:1:b:2:c", false},                       // five
      {"mp.weixin.qq.com:https:127.0.0.1:4443", false},
      {"mp.weixin.qq.com:443:127.0.0.1:99999", false},
      {"mp weixin:443:127.0.0.1:4443", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(IsConnectToEntry(c.entry), c.good);
  }
}

}  // namespace
}  // namespace gavrel
