// The addresses in pasted text: where each starts and ends, in the table of
// texts people paste and in the traps of the text's own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/pasted_addresses.h"
#include "text/codepage.h"
#include "text/web_addresses.h"

namespace gavrel {
namespace {

// Turns the found addresses into UTF-8 so they compare directly with the UTF-8 addresses in the
// pasted-text table.
std::vector<std::string> AddressesIn(const Text& text) {
  std::vector<std::string> out;
  for (const FoundWebAddress& found : FindWebAddresses(text)) {
    out.push_back(TextToUtf8(found.address));
  }
  return out;
}

TEST(FindWebAddresses, EveryPastedTextGivesTheAddressesAPersonSees) {
  for (const testing::PastedText& row : testing::PastedTexts()) {
    SCOPED_TRACE(row.name);
    // The table holds UTF-8, but the finder works on the code-page bytes, so each row is converted
    // first.
    const Text text = Utf8ToText(row.text);
    EXPECT_EQ(AddressesIn(text), row.addresses);
    // Each stands in the text where it says, as given or without the scheme
    // that was put first.
    for (const FoundWebAddress& found : FindWebAddresses(text)) {
      const std::string_view there = std::string_view(text).substr(found.at, found.length);
      EXPECT_TRUE(found.address == there || found.address == "https://" + std::string(there))
          << there;
    }
  }
}

TEST(FindWebAddresses, WhereAnAddressStartsAndEnds) {
  struct Case {
    const char* name;
    // Written directly in code-page bytes rather than converted, so a row can hold raw lead bytes
    // such as B0.
    std::string text;  // in the program's code page
    std::vector<std::string> want;
  };
  // In the GBK row, the B0 68 pair takes the h: in the first address that leaves nothing before
  // "://" so nothing is found, and in the second the scheme begins at "ttp".
  const Case cases[] = {
      {"no address", "no link here: //x", {}},
      {"empty", "", {}},
      {"a scheme with nothing after it", "http:// and https://，", {}},
      {"a scheme of letters only: brackets are not part of it", "[https://x/a] {ftp://y/b}",
       {"https://x/a", "ftp://y/b"}},
      {"a scheme runs back over the letters before it", "xxhttp://a", {"xxhttp://a"}},
      {"a bracket the address opens stays", "(https://x/a_(b)) and https://x/c]",
       {"https://x/a_(b)", "https://x/c"}},
      {"punctuation inside stays, at the end goes", "https://x/a.b,c;d:e!f?g=1...",
       {"https://x/a.b,c;d:e!f?g=1"}},
      {"a backquote and a backslash end it", "`https://x/a` https://x/b\\n",
       {"https://x/a", "https://x/b"}},
      {"a host right before the bare host", "xmp.weixin.qq.com/s/a user@mp.weixin.qq.com/s/b", {}},
      {"the bare host without a path", "mp.weixin.qq.com/ mp.weixin.qq.com", {}},
      {"the bare host in capitals, after two slashes", "//MP.Weixin.qq.com/s/a",
       {"https://MP.Weixin.qq.com/s/a"}},
      {"an address inside another's query is part of it", "https://x/?u=http://y/z",
       {"https://x/?u=http://y/z"}},
      // GBK: B0 68 is one character, whose second byte looks like "h".
      {"the second byte of a character is no letter of a scheme", "\xB0h://x/1 \xB0http://x/2",
       {"ttp://x/2"}},
      {"a lead byte at the very end", "https://x/a\xB0", {"https://x/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    // Compared without converting to UTF-8, because every address expected here is ASCII.
    for (const FoundWebAddress& found : FindWebAddresses(c.text)) got.push_back(found.address);
    EXPECT_EQ(got, c.want);
  }
}

TEST(FindWebAddresses, OffsetsAreBytesOfTheText) {
  // Each Chinese character and the full-width colon take two bytes in the code page but three in
  // UTF-8, so the first address starts at byte 6 and not at byte 9.
  const Text text = Utf8ToText("好文：mp.weixin.qq.com/s/a，再看 https://x/b");
  const std::vector<FoundWebAddress> found = FindWebAddresses(text);
  // The assertion stops the test before found[1] is read when fewer than two addresses were found.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].at, Utf8ToText("好文：").size());
  EXPECT_EQ(found[0].length, std::string("mp.weixin.qq.com/s/a").size());
  // The second address ends the text, so its offset is the text's size minus its length.
  EXPECT_EQ(found[1].at, text.size() - std::string("https://x/b").size());
  EXPECT_EQ(found[1].length, std::string("https://x/b").size());
}

}  // namespace
}  // namespace gavrel
