// text/web_addresses.cpp
#include "text/web_addresses.h"

#include <string_view>

#include "text/ascii.h"

namespace gavrel {
namespace {

constexpr std::string_view kSchemeMark = "://";
// The service's own host, which people paste without a scheme.
constexpr std::string_view kBareHost = "mp.weixin.qq.com/";
constexpr std::string_view kHttps = "https://";
// Punctuation that closes a sentence: never the last character of an address.
constexpr std::string_view kSentenceEnd = ".,;:!?";

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A character of a host name or of an address before it: a scheme-less
// host right after one of these belongs to something else ("xmp.weixin…",
// "a@mp.weixin…").
bool IsHostChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == '@';
}

// A character no address holds: white space and control characters, any
// byte beyond ASCII, quotes, angle brackets and the backslash.
bool EndsAddress(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b >= 0x7F) return true;
  return c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' || c == '\\';
}

// Index just past the characters that can be part of an address, from
// `from` on.
std::size_t BodyEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && !EndsAddress(text[i])) {
    if (text[i] == '&' && (StartsWithAsciiWord(text, i, "&quot;") ||
                           StartsWithAsciiWord(text, i, "&lt;") ||
                           StartsWithAsciiWord(text, i, "&gt;"))) {
      break;
    }
    ++i;
  }
  return i;
}

// The end of text[start, end) once sentence punctuation and closing
// brackets that the address does not open are taken off it, never going
// below bodyStart.
std::size_t TrimmedEnd(std::string_view text, std::size_t start, std::size_t bodyStart,
                       std::size_t end) {
  while (end > bodyStart) {
    const char c = text[end - 1];
    if (kSentenceEnd.find(c) != std::string_view::npos) {
      --end;
      continue;
    }
    const char open = c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : '\0';
    if (open == '\0') break;
    std::size_t opened = 0, closed = 0;
    for (std::size_t k = start; k < end; ++k) {
      opened += text[k] == open ? 1 : 0;
      closed += text[k] == c ? 1 : 0;
    }
    if (closed <= opened) break;
    --end;
  }
  return end;
}

}  // namespace

std::vector<FoundWebAddress> FindWebAddresses(std::string_view text) {
  std::vector<FoundWebAddress> found;
  char previous = '\0';  // the character before i when it is ASCII, else '\0'
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsHigh(c)) {
      i += i + 1 < text.size() ? 2 : 1;
      previous = '\0';
      continue;
    }
    if (!IsLetter(c) || IsLetter(previous)) {
      previous = c;
      ++i;
      continue;
    }
    // The start of a run of letters: a scheme, or the bare host.
    std::size_t runEnd = i;
    while (runEnd < text.size() && IsLetter(text[runEnd])) ++runEnd;
    std::size_t bodyStart = std::string_view::npos;
    bool bare = false;
    if (text.substr(runEnd, kSchemeMark.size()) == kSchemeMark) {
      bodyStart = runEnd + kSchemeMark.size();
    } else if (!IsHostChar(previous) && StartsWithAsciiWord(text, i, kBareHost)) {
      bodyStart = i + kBareHost.size();
      bare = true;
    }
    if (bodyStart != std::string_view::npos) {
      const std::size_t end = TrimmedEnd(text, i, bodyStart, BodyEnd(text, bodyStart));
      if (end > bodyStart) {
        FoundWebAddress address{.address = {}, .at = i, .length = end - i};
        if (bare) address.address = kHttps;
        address.address.append(text.substr(i, end - i));
        found.push_back(std::move(address));
        previous = text[end - 1];
        i = end;
        continue;
      }
    }
    previous = text[runEnd - 1];
    i = runEnd;
  }
  return found;
}

}  // namespace gavrel
