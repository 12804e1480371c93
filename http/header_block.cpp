// http/header_block.cpp
#include "http/header_block.h"

#include "http/response_head.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

// Separator of header lines; its length is also what NormalizeHeaderNames trims off the end of its
// result.
constexpr std::string_view kCrlf = "\r\n";

// One default header line, which BuildHeaderBlock appends only when presence is not already found
// in the block.
struct DefaultHeader {
  std::string_view presence;  // searched anywhere in the block, letters folded
  std::string_view line;      // appended verbatim, CRLF included
  // True when the line belongs only to a request whose method is kMethodPost, as for Content-Type.
  bool postOnly;
};

// Lines are appended in this order. Content-Type's presence has no trailing space, so a line like
// "content-type:x" also counts as present.
constexpr DefaultHeader kDefaults[] = {
    {"User-Agent: ",
     "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n",
     false},
    {"Accept: ", "Accept: text/html, application/xhtml+xml, */*\r\n", false},
    {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312\r\n", false},
    {"Accept-Language: ", "Accept-Language: zh-cn\r\n", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded\r\n", true},
    {"Cache-Control: ", "Cache-Control: no-cache\r\n", false},
};

// The method number that means POST in WebVisitArgs::method.
constexpr int kMethodPost = 1;

// Each part between the bytes '-' capitalised (its first byte, when a-z).
Text CapitalizeName(std::string_view name) {
  Text out;
  std::size_t start = 0;
  for (;;) {
    std::size_t dash = name.find('-', start);
    // When dash is npos, dash - start still exceeds what is left, so substr takes the whole tail;
    // "x-requested-with" gives "X", "Requested" and "With", joined by '-'.
    out += CapitalizeFirst(name.substr(start, dash - start));
    if (dash == std::string_view::npos) break;
    out += '-';
    start = dash + 1;
  }
  return out;
}

}  // namespace

Text CapitalizeFirst(std::string_view text) {
  return UpperCase(TextLeft(text, 1)) + TextMid(text, 2, TextLength(text));
}

Text NormalizeHeaderNames(std::string_view block) {
  Text out;
  for (std::string_view piece : HeaderLines(block)) {
    std::size_t colon = piece.find(':');
    // Lines without a colon, empty ones included, are dropped here.
    if (colon == std::string_view::npos) continue;
    out += CapitalizeName(piece.substr(0, colon));
    out += piece.substr(colon);
    out += kCrlf;
  }
  // Each kept line got a CRLF; the last one is trimmed so the block has none at its end, and an
  // empty result stays "".
  if (!out.empty()) out.resize(out.size() - kCrlf.size());
  return out;
}

Text GetHeaderValue(std::string_view block, std::string_view name) {
  const Text marker = Text(name) + ": ";
  for (std::string_view piece : HeaderLines(block)) {
    // This is only a prefix test, so for name "Connection" a line "Connection-Extra: x" also
    // qualifies and ends the search.
    if (piece.substr(0, name.size()) == name) {
      // rfind takes the last "name: " in the line; when it is absent, "" is returned without
      // looking at later lines.
      std::size_t last = piece.rfind(marker);
      if (last == std::string_view::npos) return {};
      return Text(piece.substr(last + marker.size()));
    }
  }
  return {};
}

Text BuildHeaderBlock(std::string_view extraHeaders, int method, std::string_view cookies,
                      bool addDefaultHeaders, bool normalizeHeaderCase) {
  Text block;
  if (!extraHeaders.empty()) {
    block = extraHeaders;
    block += kCrlf;
  }
  if (addDefaultHeaders) {
    for (const DefaultHeader& d : kDefaults) {
      if (d.postOnly && method != kMethodPost) continue;
      // The search is case-folded and covers the whole block, values and defaults appended earlier
      // included.
      if (FindText(block, d.presence, 1, true) == kNotFound) block += d.line;
    }
  }
  // Normalizing after the defaults means the default lines are re-joined too, with no CRLF after
  // the last.
  if (normalizeHeaderCase) block = NormalizeHeaderNames(block);
  // GetHeaderValue reads the first line starting with "Connection", and only the exact lower-case
  // value "keep-alive" leads to removal.
  if (FindText(block, "Connection") != kNotFound &&
      GetHeaderValue(block, "Connection") == "keep-alive") {
    block = ReplaceText(block, "Connection: keep-alive\r\n", "");
  }
  if (FindText(block, "Cookie:", 1, true) == kNotFound && !cookies.empty()) {
    // When cookies already carries its own "Cookie:" name, it is appended as a line of its own
    // after a CRLF.
    if (FindText(cookies, "Cookie:", 1, true) == kNotFound) {
      block += "\r\nCookie: ";
    } else {
      block += kCrlf;
    }
    block += cookies;
    block += kCrlf;
  }
  return block;
}

}  // namespace gavrel
