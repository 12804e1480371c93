// The fast UTF-8 page decoder must give exactly what iconv gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "http/utf8_page.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

std::string Utf8Of(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(DecodeUtf8Page, SameAsIconvForEveryBmpCharacterAndBeyond) {
  // A few private-use characters have no GB18030 form in iconv; those (and
  // only those few) are left to iconv, which writes U+FFFD per byte.
  std::string all;
  int leftToIconv = 0;
  for (std::uint32_t cp = 1; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string one = Utf8Of(cp);
    if (DecodeUtf8Page(B(one))) {
      all += one;
    } else {
      ++leftToIconv;
      EXPECT_TRUE(cp >= 0xE000 && cp <= 0xF8FF) << std::hex << cp;
    }
  }
  EXPECT_LT(leftToIconv, 100);
  for (std::uint32_t cp : {0x10000u, 0x1F600u, 0x1F9D1u, 0x20000u, 0x2A6D6u, 0xE0001u, 0x10FFFFu})
    all += Utf8Of(cp);
  Bytes body = B(all);
  std::optional<Text> fast = DecodeUtf8Page(body);
  ASSERT_TRUE(fast.has_value());
  EXPECT_TRUE(*fast == *DecodeCharset(body, "utf-8"));
}

TEST(DecodeUtf8Page, Cases) {
  struct Case {
    const char* name;
    std::string body;
    bool fast;  // false: left to iconv
  };
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "<p>abc</p>", true},
      {"byte order mark kept as iconv keeps it", "\xEF\xBB\xBFx", true},
      {"zero byte ends the text; junk behind it does not matter",
       std::string("\xE4\xB8\xAD\0\xFF", 5), true},
      {"overlong form", "a\xC0\x80", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut off at the end", "\xE4\xB8", false},
      {"lone continuation byte", "\x80", false},
      {"byte FF", "a\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes body = B(c.body);
    std::optional<Text> fast = DecodeUtf8Page(body);
    ASSERT_EQ(fast.has_value(), c.fast);
    if (fast) {
      EXPECT_EQ(*fast, *DecodeCharset(body, "UTF-8"));
    }
  }
}

// The decoder works through the page in blocks of a few KB; a sequence cut
// by a block's end, a zero byte or a bad byte there, and a page whose text
// grows (two-byte sequences that become four bytes) must come out as iconv
// has them. Each row is put behind ASCII padding of every length around the
// block sizes, so that it straddles the boundary at each of its bytes.
TEST(DecodeUtf8Page, SameAsIconvAcrossBlockBoundaries) {
  struct Case {
    const char* name;
    std::string tail;
    bool fast;  // false: left to iconv
  };
  const std::string grows = [] {  // U+00C0 is four bytes in GB18030
    std::string s;
    for (int i = 0; i < 6000; ++i) s += "\xC3\x80";
    return s;
  }();
  const Case cases[] = {
      {"three-byte Chinese", "\xE4\xB8\xAD\xE6\x96\x87x", true},
      {"two-byte Cyrillic", "\xD0\x96\xD0\xB4", true},
      {"four-byte emoji", "\xF0\x9F\x98\x80" "a", true},
      {"four-byte beyond the BMP, last plane", "\xF4\x8F\xBF\xBF", true},
      {"byte order mark", "\xEF\xBB\xBF", true},
      {"U+FFFD itself", "\xEF\xBF\xBD", true},
      {"zero byte inside a run of Chinese", std::string("\xE4\xB8\xAD\0\xE4\xB8\xAD", 7), true},
      {"zero byte then a bad byte", std::string("a\0\xFF", 3), true},
      {"zero byte cutting a sequence", std::string("\xE4\xB8\0", 3), false},
      {"text that grows past the reserve", grows, true},
      {"growing text then a bad byte", grows + "\xFF", false},
      {"cut inside a three-byte sequence", "\xE4\xB8", false},
      {"cut inside a four-byte sequence", "\xF0\x9F\x98", false},
      {"cut inside a two-byte sequence", "\xD0", false},
      {"lead byte followed by ASCII", "\xE4" "ab", false},
      {"overlong three-byte form", "\xE0\x80\xAF", false},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF", false},
      {"encoded surrogate in a run", "\xE4\xB8\xAD\xED\xB0\x80", false},
      {"private-use character GB18030 lacks (U+E78D)", "\xEE\x9E\x8D", false},
      {"continuation byte alone", "\xBF", false},
      // Runs of Chinese are read two characters at a time; each row below
      // puts a character that must leave that path at both places of a pair.
      {"four-byte GB18030 form (U+3400) in a run", "\xE4\xB8\xAD\xE3\x90\x80\xE4\xB8\xAD\xE4\xB8\xAD", true},
      {"four-byte GB18030 form second in a run", "\xE4\xB8\xAD\xE4\xB8\xAD\xE3\x90\x80\xE4\xB8\xAD", true},
      {"run ending in ASCII at both places", "\xE4\xB8\xAD\xE4\xB8\xAD" "a" "\xE4\xB8\xAD" "b", true},
      {"overlong form after a pair", "\xE4\xB8\xAD\xE4\xB8\xAD\xE0\x80\xAF\xE4\xB8\xAD", false},
      {"overlong form second in a pair", "\xE4\xB8\xAD\xE0\x80\xAF\xE4\xB8\xAD", false},
      {"surrogate second in a pair", "\xE4\xB8\xAD\xED\xA0\x80\xE4\xB8\xAD", false},
      {"unmapped character second in a pair", "\xE4\xB8\xAD\xEE\x9E\x8D\xE4\xB8\xAD", false},
      {"bad continuation in the second of a pair", "\xE4\xB8\xAD\xE4\x38\xAD\xE4\xB8\xAD", false},
      {"zero byte after a pair", std::string("\xE4\xB8\xAD\xE4\xB8\xAD\0\xFF\xFF", 9), true},
      {"long run of Chinese", [] {
         std::string s;
         for (int i = 0; i < 3000; ++i) s += (i % 7 == 3) ? "\xE3\x80\x82" : "\xE6\x96\x87";
         return s;
       }(), true},
      {"C1 lead byte", "\xC1\xBF", false},
      {"F5 lead byte", "\xF5\x80\x80\x80", false},
  };
  for (const Case& c : cases) {
    for (std::size_t pad : {0u, 1u, 2u, 3u, 4093u, 4094u, 4095u, 4096u, 4097u, 8189u, 8190u, 8191u}) {
      SCOPED_TRACE(std::string(c.name) + ", after " + std::to_string(pad) + " bytes");
      const Bytes body = B(std::string(pad, 'p') + c.tail);
      const std::optional<Text> fast = DecodeUtf8Page(body);
      ASSERT_EQ(fast.has_value(), c.fast);
      if (fast) {
        EXPECT_TRUE(*fast == *DecodeCharset(body, "utf-8"));
      }
      // Fed as a body arrives, in pieces that cut sequences and pairs at
      // every place: the same answer.
      for (std::size_t piece : {1u, 2u, 3u, 5u, 7u, 4096u}) {
        Utf8PageDecoder decoder(piece);
        for (std::size_t at = 0; at < body.size(); at += piece) {
          decoder.Feed(std::span<const unsigned char>(body).subspan(at, std::min(piece, body.size() - at)));
        }
        const std::optional<Text> pieces = std::move(decoder).Finish();
        ASSERT_EQ(pieces.has_value(), c.fast) << "pieces of " << piece;
        if (pieces) {
          EXPECT_TRUE(*pieces == *fast) << "pieces of " << piece;
        }
      }
    }
  }
}

// Long runs of Chinese are read eight characters at a time where the
// processor allows: a character that must leave that path, at every place
// of a group of eight (and of the pair path after it), at every alignment,
// gives what iconv gives, or is left to iconv, as one read alone would be.
TEST(DecodeUtf8Page, SameAsIconvWithABreakAtEveryPlaceOfARun) {
  struct Breaker {
    const char* name;
    std::string bytes;
    bool fast;
  };
  const Breaker breakers[] = {
      {"four-byte GB18030 form (U+3400)", "\xE3\x90\x80", true},
      {"ideographic full stop", "\xE3\x80\x82", true},
      {"ASCII", "a", true},
      {"two-byte Cyrillic", "\xD0\x96", true},
      {"four-byte emoji", "\xF0\x9F\x98\x80", true},
      {"zero byte", std::string(1, '\0'), true},
      {"overlong form", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"unmapped private-use character", "\xEE\x9E\x8D", false},
      {"bad second byte", "\xE4\x38\xAD", false},
      {"bad third byte", "\xE4\xB8\x2D", false},
      {"lead byte of four in a three's place", "\xF0\xB8\xAD", false},
  };
  const std::string zhong = "\xE4\xB8\xAD", wen = "\xE6\x96\x87";
  for (const Breaker& b : breakers) {
    for (int place = 0; place < 20; ++place) {
      for (std::size_t pad : {0u, 1u, 2u, 5u}) {
        SCOPED_TRACE(std::string(b.name) + " at " + std::to_string(place) + ", after " +
                     std::to_string(pad));
        std::string text(pad, 'p');
        for (int i = 0; i < 20; ++i) text += i == place ? b.bytes : (i % 3 == 0 ? wen : zhong);
        text += zhong + wen + "x";
        const Bytes body = B(text);
        const std::optional<Text> fast = DecodeUtf8Page(body);
        ASSERT_EQ(fast.has_value(), b.fast);
        if (fast) {
          EXPECT_TRUE(*fast == *DecodeCharset(body, "utf-8"));
        }
      }
    }
  }
}

TEST(IsUtf8Name, Cases) {
  EXPECT_TRUE(IsUtf8Name("utf-8"));
  EXPECT_TRUE(IsUtf8Name("UTF-8"));
  EXPECT_TRUE(IsUtf8Name("Utf8"));
  EXPECT_FALSE(IsUtf8Name("utf-16"));
  EXPECT_FALSE(IsUtf8Name("utf-8x"));
  EXPECT_FALSE(IsUtf8Name(""));
}

}  // namespace
}  // namespace gavrel
