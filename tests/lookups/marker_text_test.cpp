// PageCuts::Between gives exactly what TextBetween gives from the first byte, on
// pages where the C library's search sees the marker first inside a
// double-byte character, on pages with a zero byte, and on many random ones.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lookups/marker_text.h"
#include "text/markers.h"

namespace gavrel {
namespace {

Text Between(const Text& page, std::string_view left, std::string_view right) {
  return TextBetween(page, Marker(left), Marker(right));
}

TEST(PageCuts, SameAsTextBetweenFromTheFirstByte) {
  struct Case {
    const char* name;
    std::string page, left, right;
    std::string want;
  };
  const Case cases[] = {
      {"marker absent", "var x = 1;", "user_name", ";", ""},
      {"marker at the first byte", "user_name = \"gh_1\";", "user_name", ";", " = \"gh_1\""},
      {"marker after double-byte text", "\xD6\xD0\xCE\xC4user_name=\"a\";", "user_name", ";",
       "=\"a\""},
      // B0 75 is one character; the byte 'u' (0x75) that strstr meets first
      // is its second half, so the marker begins at the later occurrence.
      {"first byte occurrence inside a character", "\xB0user_name=1;user_name=2;", "user_name",
       ";", "=2"},
      {"an odd run before it: inside a character", "\xB0\xB0\xB0user_name=1;user_name=2;",
       "user_name", ";", "=2"},
      {"an even run before it: a character start", "\xB0\xB0user_name=1;", "user_name", ";",
       "=1"},
      {"quote markers", "t=\"1\",n=\"1587450600\",s=\"2020\"", "\",n=\"", "\",s=\"",
       "1587450600"},
      {"right marker missing", "msg_desc = \"x\"", "msg_desc", "msg_cdn_url", ""},
      {"empty left marker", "a1a", "", "a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageCuts(c.page).Between(c.left, c.right), c.want);
    EXPECT_EQ(PageCuts(c.page).Between(c.left, c.right), Between(c.page, c.left, c.right));
  }
}

TEST(PageCuts, APageWithAZeroByteIsSearchedWhole) {
  // strstr would stop at the zero byte and miss the marker behind it.
  const Text page("a\0b user_name=1;", 16);
  EXPECT_EQ(PageCuts(page).Between("user_name", ";"), "=1");
}

// Random pages of ASCII letters, marker pieces and high bytes: the two agree.
TEST(PageCuts, AgreesWithTextBetweenOnRandomPages) {
  std::mt19937 random(20261212);
  const std::string pieces[] = {"us", "er_", "name", ";", "\"", ",n=", "\xB0", "\x75", "\xD6",
                                "x",  " ",   "s=",   "\xFF", "u"};
  for (int round = 0; round < 20000; ++round) {
    Text page;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) page += pieces[random() % std::size(pieces)];
    for (const auto& [left, right] : {std::pair{"user_name", ";"}, std::pair{"\",n=", "\""},
                                      std::pair{"u", "s"}}) {
      ASSERT_EQ(PageCuts(page).Between(left, right), Between(page, left, right))
          << "page " << testing::PrintToString(page) << " left " << left;
    }
  }
}

}  // namespace
}  // namespace gavrel
