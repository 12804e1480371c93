// text/ascii.h
//
// ASCII letter case, for the words of protocols and markup (header names,
// charset names, entity and host names) that match whatever the case of
// their letters. Only A-Z fold; every other byte, those of a GB18030 or
// UTF-8 character included, matches only itself. Any thread.
// Example: StartsWithAsciiWord("Content-Length: 5", 0, "content-length:") == true
#pragma once

#include <cstddef>
#include <string_view>

namespace gavrel {

// c with A-Z made a-z; any other byte as it is.
[[nodiscard]] constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text holds lower at byte at, its letters in either case. lower is
// written in lower case. False when at is past the end or fewer bytes than
// lower's are left.
[[nodiscard]] constexpr bool StartsWithAsciiWord(std::string_view text, std::size_t at,
                                                 std::string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (AsciiLower(text[at + i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace gavrel
