// lookups/web_address.h
//
// Whether a text the tools are about to fetch or show is a web address at
// all: a cut from a page can land on script or markup, and that must never
// reach the user as a link.
// Example: IsWebAddress("https://mp.weixin.qq.com/s/abc") && !IsWebAddress("text/javascript")
#pragma once

#include <algorithm>
#include <string_view>

#include "text/primitives.h"

namespace gavrel {

// True for "http://" or "https://" (scheme in any letter case) followed by
// at least one character, with no blank, line break, quote or angle bracket
// anywhere.
[[nodiscard]] inline bool IsWebAddress(std::string_view text) {
  const bool clean = std::none_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '<' ||
           c == '>';
  });
  if (!clean) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (text.size() > scheme.size() &&
        CompareText(text.substr(0, scheme.size()), scheme, false) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace gavrel
