// lookups/classic_cuts.h
//
// The first tool's ten marker cuts of the classic (2018-20) article layout,
// which it used before the page reader: each stage searches from the first
// byte, case-sensitive and byte-exact, and gives the text strictly between
// its markers ("" when a marker is missing). They stand in only on a page
// the reader knows nothing of (PageKind::kNotArticle), and only with a value
// its field can hold.
// Example: CutClassicFields(page).originalId == "gh_0123456789ab"
//   (the first double-quoted text between "user_name" and the next ";")
#pragma once

#include "text/types.h"

namespace gavrel {

struct ClassicCuts {
  Text originalId;    // "user_name" … ";", then between the first two quotes
  Text wechatNumber;  // "profile_meta_label" … "span>", then "profile_meta_value\">" … "</"
  Text nickname;      // "profile_nickname\">" … "</strong>"
  Text title;         // "og:title" … "/>", then "content=\"" … "\""
  Text summary;       // "msg_desc" … "msg_cdn_url", then between the first two quotes
  Text stamp;         // "\",n=\"" … "\",s=\""
  friend bool operator==(const ClassicCuts&, const ClassicCuts&) = default;
};

// The six cuts of page. Pure; a page of megabytes costs a few searches
// (lookups/marker_text.h, PageCuts).
[[nodiscard]] ClassicCuts CutClassicFields(const Text& page);

}  // namespace gavrel
