// Raw response header bytes, split and read without any double-byte walk.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "http/response_head.h"

namespace gavrel {
namespace {

TEST(HeaderLines, Cases) {
  struct Case {
    const char* name;
    std::string block;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"empty block", "", {}},
      {"no line break", "a", {"a"}},
      {"last empty piece dropped", "a\r\n", {"a"}},
      {"inner empty piece kept", "a\r\n\r\nb", {"a", "", "b"}},
      {"head with its blank line", "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n", {"HTTP/1.1 200 OK", "A: 1", ""}},
      {"odd number of high bytes before CR LF", "S: \xE5\xA5\xBD\r\nT: 2",
       {"S: \xE5\xA5\xBD", "T: 2"}},
      {"lone high byte before CR LF", "\xB0\r\n\xB0", {"\xB0", "\xB0"}},
      {"high byte then CR LF CR LF", "\xB0\r\n\r\n", {"\xB0", ""}},
      {"lone CR and LF stay inside", "a\rb\nc\r\nd", {"a\rb\nc", "d"}},
      {"zero byte is a byte", std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (std::string_view line : HeaderLines(c.block)) got.emplace_back(line);
    EXPECT_EQ(got, c.want);
  }
}

TEST(StatusTextOf, Cases) {
  struct Case {
    const char* name;
    std::string head, want;
  };
  const Case cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\n\r\n", "200 OK"},
      {"UTF-8 reason keeps the line break",
       "HTTP/1.1 200 \xE5\xA5\xBD\r\nContent-Length: 2\r\n\r\n", "200 \xE5\xA5\xBD"},
      {"lone high byte at the end of the reason", "HTTP/1.1 404 \xB0\r\nA: 1\r\n\r\n",
       "404 \xB0"},
      {"double-byte reason", "HTTP/1.1 200 \xD5\xFD\xB3\xA3\r\n\r\n", "200 \xD5\xFD\xB3\xA3"},
      {"no reason", "HTTP/1.1 204\r\n\r\n", "204"},
      {"no CR LF", "HTTP/1.1 200 OK", ""},
      {"too short", "HTTP/1.1\r\n", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatusTextOf(c.head), c.want);
  }
}

}  // namespace
}  // namespace gavrel
