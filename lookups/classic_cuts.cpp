// lookups/classic_cuts.cpp
#include "lookups/classic_cuts.h"

#include "lookups/marker_text.h"
#include "text/markers.h"

namespace gavrel {

// The page is wrapped once in PageCuts, and every field searches it. Two-stage fields first take a
// slice and then the text between inner markers within it; nickname and stamp use their slice as
// is.
ClassicCuts CutClassicFields(const Text& text) {
  const PageCuts page(text);
  const Text quote = Marker("\"");
  ClassicCuts c;
  c.originalId = TextBetween(page.Between("user_name", ";"), quote, quote);
  c.wechatNumber = TextBetween(page.Between("profile_meta_label", "span>"),
                               Marker("profile_meta_value\">"), "</");
  c.nickname = page.Between("profile_nickname\">", "</strong>");
  c.title = TextBetween(page.Between("og:title", "/>"), Marker("content=\""), quote);
  c.summary = TextBetween(page.Between("msg_desc", "msg_cdn_url"), quote, quote);
  c.stamp = page.Between("\",n=\"", "\",s=\"");
  return c;
}

}  // namespace gavrel
