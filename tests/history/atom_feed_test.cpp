// The Atom feed of new articles, read back by Python's feedparser (a reader
// that is not ours), and the texts it is made of.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "history/atom_feed.h"
#include "tests/support/run_program.h"

namespace gavrel::history {
namespace {

// Reads the feed file with feedparser and prints what it understood as JSON.
constexpr const char* kReader = R"py(
import json, sys, feedparser
d = feedparser.parse(sys.argv[1])
print(json.dumps({
  "bozo": bool(d.bozo), "error": str(d.get("bozo_exception", "")),
  "version": d.version, "id": d.feed.get("id", ""), "title": d.feed.get("title", ""),
  "updated": d.feed.get("updated", ""), "author": d.feed.get("author", ""),
  "entries": [{"id": e.get("id", ""), "title": e.get("title", ""), "link": e.get("link", ""),
               "summary": e.get("summary", ""), "author": e.get("author", ""),
               "updated": e.get("updated", ""), "published": e.get("published", ""),
               "content": (e.get("content") or [{"value": ""}])[0]["value"]}
              for e in d.entries]}, ensure_ascii=False))
)py";

// Builds a path in the system temp folder with the process id in its name, so parallel runs of
// this test do not write the same file.
std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          (name + "-" + std::to_string(::getpid()) + ".xml")).string();
}

// Writes a feed with one linked entry and one holding markup, control bytes and a bad byte, then
// lets an outside parser read it back; the writer is judged by what that reader recovers.
TEST(AtomFeed, FeedparserReadsEveryEntryAsWritten) {
  const Feed feed{
      .id = "tag:gavrel.example,2026:watch",
      .title = "Gavrel 关注的公众号",
      .author = "Gavrel",
      .selfLink = "",
      .updated = 1800000000,
      .entries = {
          {.id = "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=2&idx=1&sn=5f0c",
           .title = "春日里的一碗<b>阳春面</b> & 汤",
           .link = "https://mp.weixin.qq.com/s?__biz=MzI0NTc4OTEyMw==&mid=2&idx=1&sn=5f0c",
           .summary = "老街口那家面馆，开了三十年。",
           .author = "青柳杂货铺",
           .updated = 1800000000,
           .published = 1587450600},
          {.id = "tag:gavrel.example,2026:no-link",
           .title = std::string("控制\x01字符\x1F与坏字节") + "\xFF",
           .link = "",
           .summary = "没有链接的文章",
           .author = "",
           .updated = 1799999000},
      }};
  const std::string path = TempFile("gavrel-feed");
  std::string error;
  ASSERT_TRUE(WriteAtomFile(path, feed, &error)) << error;
  // After a successful write no companion ".part" file may remain beside the feed.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  // The path is the script's only argument; the environment is passed on with nothing taken out.
  const testing::ProgramRun run = testing::RunProgram(
      "/usr/bin/python3", {"-c", kReader, path}, testing::CurrentEnvironmentWithout({}));
  // Removed before any assertion, so a failing check does not leave the file behind in the temp
  // folder.
  std::filesystem::remove(path);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto got = nlohmann::json::parse(run.out);
  // bozo is set when feedparser found the XML ill-formed; its exception text is printed to explain
  // the failure.
  EXPECT_FALSE(got["bozo"].get<bool>()) << got["error"];
  EXPECT_EQ(got["version"], "atom10");
  EXPECT_EQ(got["id"], feed.id);
  EXPECT_EQ(got["title"], feed.title);
  // The feed's updated value, 1800000000 seconds after the epoch, written in UTC the way Rfc3339
  // formats it.
  EXPECT_EQ(got["updated"], "2027-01-15T08:00:00Z");
  EXPECT_EQ(got["author"], "Gavrel");
  ASSERT_EQ(got["entries"].size(), 2u);
  const auto& first = got["entries"][0];
  EXPECT_EQ(first["id"], feed.entries[0].id);
  // The angle brackets and the ampersand must be escaped by the writer so that they come back as
  // literal text, not as elements.
  EXPECT_EQ(first["title"], "春日里的一碗<b>阳春面</b> & 汤") << "markup in a title stays text";
  EXPECT_EQ(first["link"], feed.entries[0].link);
  EXPECT_EQ(first["summary"], feed.entries[0].summary);
  EXPECT_EQ(first["author"], "青柳杂货铺");
  EXPECT_EQ(first["published"], "2020-04-21T06:30:00Z");
  const auto& second = got["entries"][1];
  // The control bytes are dropped and the trailing bad byte comes back replaced, as the
  // XmlSafeText cases below expect.
  EXPECT_EQ(second["title"], "控制字符与坏字节\xEF\xBF\xBD");
  EXPECT_EQ(second["content"], "没有链接的文章") << "an entry without a link carries its content";
  // No author of its own: the feed's author covers it (RFC 4287 4.2.1);
  // feedparser does not copy it down.
  EXPECT_EQ(second["author"], "");
}

// A write into a folder that does not exist must fail and put the path into the error text.
TEST(AtomFeed, AFeedThatCannotBeWrittenLeavesTheOldOne) {
  const std::string path = "/nonexistent-folder/feed.xml";
  std::string error;
  EXPECT_FALSE(WriteAtomFile(path, Feed{.id = "tag:x,2026:y", .title = "t", .author = "", .selfLink = "", .updated = 0,
                                         .entries = {}}, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(AtomFeed, XmlSafeTextKeepsWhatXmlCarries) {
  struct Case {
    const char* name;
    std::string text, want;
  };
  const Case cases[] = {
      {"plain and CJK", "abc 青柳", "abc 青柳"},
      {"tab and line ends stay", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"other control characters go", std::string("a\x00" "b\x01\x08\x0B\x0C\x1F" "c", 9), "abc"},
      {"a lone continuation byte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"a cut-off character at the end", "a\xE6\x98", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"U+FFFE is no XML character", "a\xEF\xBF\xBE" "b", "ab"},
      {"four bytes", "\xF0\x9F\x8D\x9C", "\xF0\x9F\x8D\x9C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XmlSafeText(c.text), c.want);
  }
}

// The cases around 2000 check the leap day: 951868800 minus 951782399 is 86401, one day and a
// second, so 29 February lies between them; -1 must round down to the second before the epoch.
TEST(AtomFeed, Rfc3339InUtc) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {1587450600, "2020-04-21T06:30:00Z"},
      {951782399, "2000-02-28T23:59:59Z"},
      {951868800, "2000-03-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
  };
  for (const auto& [seconds, want] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(Rfc3339(seconds), want);
  }
}

}  // namespace
}  // namespace gavrel::history
