// Harvest of Set-Cookie and Location lines, and the cookie merge.
#include <gtest/gtest.h>

#include <string>

#include "http/cookies.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

// Holds the three texts HarvestResponseHeaders leaves behind, so each case can compare the jar,
// the received pairs and the location as one value.
struct Harvested {
  Text cookies, received, location;
};

// Takes the texts by value, so every case starts from its own copies of the table's inputs, and
// returns them as the call left them.
Harvested Harvest(const std::string& head, Text cookies, Text received, Text location,
                  bool merge) {
  HarvestResponseHeaders(head, cookies, received, location, merge);
  return {cookies, received, location};
}

// Each case gives a whole response head, the jar, the received text and the location held on
// entry, and whether received pairs are merged into the jar. For example, with merge on, a jar of
// "a=0; b=2" and received pairs a=1 and c=3 give "a=1; c=3; b=2" in both the jar and the received
// text: received names first, then jar names not received.
TEST(HarvestResponseHeaders, Cases) {
  struct Case {
    const char* name;
    std::string head;
    Text cookies, received, location;
    bool merge;
    Harvested want;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  // The received text held on entry is added to, not replaced, and gets no separator before the
  // first new pair, so "x=1" and a=b give "x=1a=b".
  const Case cases[] = {
      {"pairs without attributes, merge off",
       ok + "Set-Cookie: sid=abc; Path=/; Secure\r\nSet-Cookie: lang=zh\r\n\r\n", "", "", "", false,
       {"", "sid=abc; lang=zh", ""}},
      {"lower-case set-cookie not collected", ok + "set-cookie: a=1\r\n\r\n", "", "", "L", false,
       {"", "", "L"}},
      {"empty value before the semicolon adds no pair",
       ok + "Set-Cookie: ; Path=/\r\nSet-Cookie: b=2\r\n\r\n", "", "", "", false,
       {"", "b=2", ""}},
      {"empty pair of a real answer never reaches the jar",
       ok + "Set-Cookie: a=1\r\nSet-Cookie: ; path=/\r\nSet-Cookie: a=1\r\n\r\n", "z=9", "", "",
       true, {"a=1; z=9", "a=1; z=9", ""}},
      {"value held on entry runs into the first pair", ok + "Set-Cookie: a=b\r\n\r\n", "", "x=1",
       "", false, {"", "x=1a=b", ""}},
      {"lower-case location is read", ok + "location: /next\r\n\r\n", "", "", "old", false,
       {"", "", "/next"}},
      {"no Location keeps the value", ok + "\r\n", "", "", "old", false, {"", "", "old"}},
      {"a later Location wins", ok + "Location: /a\r\nLocation: /b\r\n\r\n", "", "", "", false,
       {"", "", "/b"}},
      {"merge: received first, then unsent names",
       ok + "Set-Cookie: a=1\r\nSet-Cookie: c=3\r\n\r\n", "a=0; b=2", "", "", true,
       {"a=1; c=3; b=2", "a=1; c=3; b=2", ""}},
      {"merge: deleted cookie removed", ok + "Set-Cookie: a=deleted; Path=/\r\n\r\n", "a=0; b=2",
       "", "", true, {"b=2", "b=2", ""}},
      {"merge without Set-Cookie drops exact repeats", ok + "\r\n", "a=1; b=2;a=1", "", "", true,
       {"a=1; b=2", "a=1; b=2", ""}},
      {"merge removes inner blanks", ok + "\r\n", "a=x y", "", "", true, {"a=xy", "a=xy", ""}},
      {"merge on but no cookies sent: no merge", ok + "Set-Cookie: a = 1 \r\n\r\n", "", "", "",
       true, {"", "a = 1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harvested got = Harvest(c.head, c.cookies, c.received, c.location, c.merge);
    EXPECT_EQ(got.cookies, c.want.cookies);
    EXPECT_EQ(got.received, c.want.received);
    EXPECT_EQ(got.location, c.want.location);
  }
}

// Header bytes are not text in the program's code page: a value ending in an
// odd number of bytes of 0x80 or above ("好" in UTF-8 is E5 A5 BD) keeps the
// line break, the ';' and the blank behind it.
TEST(HarvestResponseHeaders, RawBytesKeepTheirSeparators) {
  // Same shape as the table above, without received and location inputs, which the loop starts
  // empty.
  struct Case {
    const char* name;
    std::string head;
    Text cookies;
    bool merge;
    Harvested want;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const Case cases[] = {
      {"line break after a UTF-8 value",
       ok + "Set-Cookie: a=\xE5\xA5\xBD\r\nSet-Cookie: b=2\r\n\r\n", "", false,
       {"", "a=\xE5\xA5\xBD; b=2", ""}},
      {"attributes after a UTF-8 value",
       ok + "Set-Cookie: a=\xE5\xA5\xBD; Path=/\r\n\r\n", "", false, {"", "a=\xE5\xA5\xBD", ""}},
      {"blank after a UTF-8 value trimmed", ok + "Set-Cookie: a=\xE5\xA5\xBD \r\n\r\n", "", false,
       {"", "a=\xE5\xA5\xBD", ""}},
      {"lone lead byte before the line break", ok + "Set-Cookie: a=\xB0\r\nSet-Cookie: b=2\r\n\r\n",
       "", false, {"", "a=\xB0; b=2", ""}},
      {"merged into a jar: pairs stay apart",
       ok + "Set-Cookie: a=\xE5\xA5\xBD\r\nSet-Cookie: b=2\r\n\r\n", "z=9", true,
       {"a=\xE5\xA5\xBD; b=2; z=9", "a=\xE5\xA5\xBD; b=2; z=9", ""}},
      {"Location after a UTF-8 header", ok + "X: \xE5\xA5\xBD\r\nLocation: /next\r\n\r\n", "",
       false, {"", "", "/next"}},
      {"Location ending in a UTF-8 character",
       ok + "Location: /\xE5\xA5\xBD\r\nX: 1\r\n\r\n", "", false, {"", "", "/\xE5\xA5\xBD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Received and location start empty, so every expected pair and location comes from the head
    // alone.
    Harvested got = Harvest(c.head, c.cookies, "", "", c.merge);
    EXPECT_EQ(got.cookies, c.want.cookies);
    EXPECT_EQ(got.received, c.want.received);
    EXPECT_EQ(got.location, c.want.location);
  }
}

// With merge on, the received text ends as the merged jar rather than only what the server sent:
// "b=2" from the head, then the jar's "a=1".
TEST(HarvestResponseHeaders, ReceivedCookiesComeFirst) {
  Text cookies = "a=1", received, location;
  HarvestResponseHeaders("HTTP/1.1 200 OK\r\nSet-Cookie: b=2\r\nLocation: /x\r\n\r\n", cookies,
                         received, location, true);
  EXPECT_EQ(received, "b=2; a=1");
}

// A thousand Set-Cookie lines with attributes and a thousand jar pairs check that the merge keeps
// order and drops repeats on long lists.
TEST(HarvestResponseHeaders, AThousandCookies) {
  std::string head = "HTTP/1.1 200 OK\r\n";
  Text sent;
  for (int i = 0; i < 1000; ++i) {
    head += "Set-Cookie: k" + std::to_string(i) + "=v; Path=/\r\n";
    // The jar text ends in "; ", which must not leave an empty part after the merge.
    sent += "s" + std::to_string(i) + "=1; ";
  }
  head += "Set-Cookie: k0=v\r\n\r\n";  // an exact repeat
  Text received, location;
  HarvestResponseHeaders(head, sent, received, location, true);
  // 1000 k names plus 1000 s names; the repeated k0=v adds nothing, so the count is exactly 2000.
  EXPECT_EQ(SplitText(received, "; ").Size(), 2000);
  EXPECT_EQ(TextLeft(received, 12), "k0=v; k1=v; ");
  EXPECT_EQ(TextRight(received, 8), "; s999=1");
  EXPECT_EQ(sent, received);
}

// MergeCookies writes to both arguments: the jar becomes the merged list, which is also returned,
// while the received text is only rewritten without blanks and joined by ";".
TEST(MergeCookies, BothVariablesAndResult) {
  Text sent = "a=0; b=2", received = "a=1; c = 3";
  Text merged = MergeCookies(sent, received);
  EXPECT_EQ(merged, "a=1; c=3; b=2");
  EXPECT_EQ(sent, merged);
  EXPECT_EQ(received, "a=1;c=3");  // blank-free, not merged
}

// Each case runs MergeCookies on fresh copies, since it rewrites its arguments; only the returned
// merge is checked.
TEST(MergeCookies, EdgeCases) {
  struct Case {
    const char* name;
    Text sent, received, want;
  };
  const Case cases[] = {
      {"both empty", "", "", ""},
      {"first of two sent pairs with one name wins", "a=1;a=2", "", "a=1"},
      {"received beats sent", "a=old", "a=new", "a=new"},
      {"empty part between semicolons dropped", "a=1;;b=2", "", "a=1; b=2"},
      {"received with an empty part and a repeat", "", "a=1;;a=1", "a=1"},
      {"only semicolons and blanks", " ; ;; ", "; ;", ""},
      {"leading semicolon", ";a=1", "", "a=1"},
      {"UTF-8 value keeps its separator", "a=\xE5\xA5\xBD;b=2", "", "a=\xE5\xA5\xBD; b=2"},
      {"blank after a UTF-8 value removed", "a=\xE5\xA5\xBD b", "", "a=\xE5\xA5\xBD" "b"},
      {"trailing semicolon gives no empty part", "a=1;", "", "a=1"},
      {"deleted sent cookie dropped too", "a=deleted; b=1", "", "b=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text sent = c.sent, received = c.received;
    EXPECT_EQ(MergeCookies(sent, received), c.want);
  }
}

// CookieName trims the blanks around the name and gives the whole text when there is no "=";
// HasCookieName and IndexOfText keep letter case when they compare.
TEST(CookieHelpers, NameListAndDedup) {
  EXPECT_EQ(CookieName(" sid =abc"), "sid");
  EXPECT_EQ(CookieName("flag"), "flag");
  EXPECT_EQ(CookieName("=v"), "");
  TextList pairs = SplitText("a=1;B=2", ";");
  EXPECT_TRUE(HasCookieName(pairs, "B"));
  EXPECT_FALSE(HasCookieName(pairs, "b"));
  // DedupParts keeps the first of each repeated part, in order; an empty or single part comes back
  // unchanged.
  EXPECT_EQ(DedupParts("a; b; a", "; "), "a; b");
  EXPECT_EQ(DedupParts("", "; "), "");
  EXPECT_EQ(DedupParts("x", "; "), "x");
  TextList list = SplitText("x,y,x", ",");
  // IndexOfText counts from 1 and gives the first match, so "x" at positions 1 and 3 gives 1; no
  // match gives -1.
  EXPECT_EQ(IndexOfText(list, "x"), 1);
  EXPECT_EQ(IndexOfText(list, "y"), 2);
  EXPECT_EQ(IndexOfText(list, "z"), -1);
  EXPECT_EQ(IndexOfText(list, "X"), -1);
}

}  // namespace
}  // namespace gavrel
