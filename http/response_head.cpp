// http/response_head.cpp
#include "http/response_head.h"

#include <algorithm>

#include "text/ascii.h"

namespace gavrel {
namespace {

constexpr std::string_view kCrlf = "\r\n";

}  // namespace

std::vector<std::string_view> HeaderLines(std::string_view block) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < block.size()) {
    std::size_t end = block.find(kCrlf, pos);
    if (end == std::string_view::npos) {
      lines.push_back(block.substr(pos));
      break;
    }
    lines.push_back(block.substr(pos, end - pos));
    // Stepping past both CR LF bytes means a block ending in CR LF leaves pos at the block's size,
    // so no empty last piece is pushed: "a\r\n\r\nb" gives "a", "", "b".
    pos = end + kCrlf.size();
  }
  return lines;
}

Text StatusTextOf(std::string_view responseHeaders) {
  constexpr std::size_t kStart = 9;  // 0-based index of the 10th byte
  // With nine bytes or fewer there is no tenth byte to start from.
  if (responseHeaders.size() <= kStart) return {};
  std::size_t end = responseHeaders.find(kCrlf, kStart);
  if (end == std::string_view::npos) return {};
  // For "HTTP/1.1 200 OK\r\n" the CR LF is found at 15, so the six bytes "200 OK" are returned.
  return Text(responseHeaders.substr(kStart, end - kStart));
}

bool StartsWithAsciiNoCase(std::string_view line, std::string_view prefix) {
  // The length test comes first, so std::equal never reads past the end of line.
  return line.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), line.begin(),
                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::string_view TrimSpaceBytes(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

}  // namespace gavrel
