// text/web_addresses.h
//
// The web addresses in a text a person pasted (chat messages, Chinese prose,
// HTML, Markdown), each cut where a reader of the text sees it end.
// Example:
//   FindWebAddresses("好文：https://mp.weixin.qq.com/s/a02，推荐")[0].address
//       == "https://mp.weixin.qq.com/s/a02"
//
// What counts as an address:
//  - a scheme of ASCII letters (any case; the whole run of letters before
//    "://"), "://", then at least one character of the address;
//  - "mp.weixin.qq.com/" (any case) followed by at least one character of
//    the address, where no host or address character stands right before it:
//    a link written without its scheme, taken as https
//    ("https://mp.weixin.qq.com/s/AbC").
// An address ends at the first character that cannot be part of it: white
// space or a control character, any character beyond ASCII (full-width
// punctuation, Chinese text, the full-width space), a quote (" ' `), "<",
// ">", a backslash, or an escaped quote or angle bracket of HTML ("&quot;",
// "&lt;", "&gt;", any case). Then ASCII punctuation that closes a sentence
// (. , ; : ! ?) is taken off its end, one character after another, and so
// is a closing bracket ) ] } that the address itself does not open; so
// "(https://x/a(b))" gives "https://x/a(b)". Punctuation inside an address
// (a query's "?", "&", "=", "," ...) stays.
//
// Texts are Text (the program's code page, GB18030): a byte of 0x80 or above
// forms one character with the byte after it, so the second byte of a
// Chinese character is never read as an ASCII letter. Any bytes in; pure;
// safe from any thread. Linear in the length of the text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/types.h"

namespace gavrel {

struct FoundWebAddress {
  Text address;             // to ask for: as it stands, "https://" put first when it had no scheme
  std::size_t at = 0;       // 0-based byte offset in the text where it starts
  std::size_t length = 0;   // bytes it takes in the text
  friend bool operator==(const FoundWebAddress&, const FoundWebAddress&) = default;
};

// Every address in text, in order, without overlaps (an address inside
// another's query is part of it). The same address twice is found twice.
[[nodiscard]] std::vector<FoundWebAddress> FindWebAddresses(std::string_view text);

}  // namespace gavrel
