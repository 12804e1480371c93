// history/atom_feed.h
//
// An Atom feed (RFC 4287) of articles, written with pugixml: the new
// articles that watching accounts found, for any feed reader. Every text
// goes in as an XML text node, so markup in a title stays text; characters
// XML 1.0 cannot carry (control characters other than tab and line ends)
// are left out and bytes that are not UTF-8 become U+FFFD, so the feed is
// always well-formed.
// Example:
//   Feed feed{.id = "tag:gavrel.example,2026:watch", .title = "Gavrel 关注",
//             .updated = now, .entries = {{.id = link, .title = "春日", .link = link,
//             .author = "青柳杂货铺", .updated = now}}};
//   std::string xml = AtomXml(feed);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gavrel::history {

struct FeedEntry {
  std::string id;            // an IRI that never changes: the permanent link
  std::string title;
  std::string link;          // the article's address ("" : none; the summary is then
                             // given as the entry's content, as RFC 4287 asks)
  std::string summary;       // "" : none
  std::string author;        // the account's name; "" : the feed's author stands
  std::int64_t updated = 0;  // when it was found: seconds since 1970, UTC
  std::int64_t published = 0;  // when it was published; 0 : unknown, left out
};

struct Feed {
  std::string id;            // an IRI naming this feed
  std::string title;
  std::string author = "Gavrel";
  std::string selfLink;      // where the feed file is served; "" : left out
  std::int64_t updated = 0;  // seconds since 1970, UTC
  std::vector<FeedEntry> entries;  // in the order written (newest first, as readers expect)
};

// The feed document, UTF-8, with its XML declaration.
[[nodiscard]] std::string AtomXml(const Feed& feed);

// Writes the feed to path through a file beside it that is then renamed into
// place, so a reader never sees half a feed. False, with why in *error
// (when given), when it cannot be written; an old file at path then stays.
[[nodiscard]] bool WriteAtomFile(const std::string& path, const Feed& feed, std::string* error);

// RFC 3339 date-time in UTC: 0 -> "1970-01-01T00:00:00Z".
[[nodiscard]] std::string Rfc3339(std::int64_t secondsSince1970);

// text with every character XML 1.0 cannot hold left out and every byte
// that is not part of a UTF-8 character replaced by U+FFFD.
[[nodiscard]] std::string XmlSafeText(std::string_view text);

}  // namespace gavrel::history
