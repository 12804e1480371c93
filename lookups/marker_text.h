// lookups/marker_text.h
//
// Small helpers the tools share for writing their markers.
// Markers are written in our sources with a plain double quote where the
// page holds one; Marker turns each into the "#引号" token that TextBetween
// expands back, so the cut searches exactly what the marker shows.
// Example: Marker("content=\"") == "content=" + kQuoteToken
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "text/markers.h"
#include "text/types.h"

namespace gavrel {

// ascii with every '"' replaced by kQuoteToken.
[[nodiscard]] inline Text Marker(std::string_view ascii) {
  Text out;
  for (char c : ascii) {
    if (c == '"') {
      out += kQuoteToken;
    } else {
      out += c;
    }
  }
  return out;
}

// Two cuts: the piece between left1 and right1 in source, then the piece
// between left2 and right2 in that piece. An empty first piece gives the
// empty text, since nothing can be found in it.
[[nodiscard]] inline Text CutTwice(std::string_view source, std::string_view left1,
                                   std::string_view right1, std::string_view left2,
                                   std::string_view right2) {
  return TextBetween(TextBetween(source, left1, right1), left2, right2);
}

// TextBetween(page, Marker(left), Marker(right)) over a whole fetched page,
// with the same result, found faster: the C library's strstr, many times
// faster than a character search on a page of megabytes, says first whether
// the left marker occurs at all, and where its first byte occurrence is.
//  - no occurrence: "" at once, as TextBetween gives for a missing marker;
//  - one that begins a character (the run of bytes of 0x80 and above just
//    before it has even length): the search starts there, where TextBetween
//    from the first byte would find it first;
//  - one inside a double-byte character, or any marker on a page holding a
//    zero byte (strstr would stop at it): TextBetween from the first byte.
// left and right are written with a plain double quote, as for Marker. The
// page must outlive the object; whether it holds a zero byte is looked at
// once, when the object is made.
class PageCuts {
 public:
  explicit PageCuts(const Text& page)
      : page_(page), plain_(std::memchr(page.data(), 0, page.size()) == nullptr) {}

  [[nodiscard]] Text Between(std::string_view left, std::string_view right) const {
    const Text leftMarker = Marker(left);
    const Text rightMarker = Marker(right);
    const std::string plainLeft(left);
    if (plainLeft.empty() || !plain_) return TextBetween(page_, leftMarker, rightMarker);
    const char* hit = std::strstr(page_.c_str(), plainLeft.c_str());
    if (hit == nullptr) return {};
    const std::size_t at = static_cast<std::size_t>(hit - page_.data());
    std::size_t run = 0;
    while (run < at && static_cast<unsigned char>(page_[at - run - 1]) >= 0x80) ++run;
    const Pos start = run % 2 == 0 ? static_cast<Pos>(at) + 1 : 1;
    return TextBetween(page_, leftMarker, rightMarker, start);
  }

 private:
  const Text& page_;
  bool plain_;
};

}  // namespace gavrel
