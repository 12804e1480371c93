// Re-decoding a body by its declared charset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>

#include "http/body_decoding.h"
#include "regex/regex.h"
#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel {
namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(DecodeBody, Cases) {
  const std::string zhUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8
  const Text zh = Utf8ToText("中文");                      // in GB18030/GBK: D6 D0 CE C4
  const std::string zhBig5 = "\xA4\xA4\xA4\xE5";           // 中文 in Big5
  const std::string pad(1100, ' ');
  struct Case {
    const char* name;
    std::string body;
    Text want;
  };
  const Case cases[] = {
      {"utf-8 declared", "<meta charset=\"utf-8\">" + zhUtf8, "<meta charset=\"utf-8\">" + zh},
      {"http-equiv form, capitals in the tag",
       "<META http-equiv=\"Content-Type\" content=\"text/html; CHARSET=UTF-8\">" + zhUtf8,
       "<META http-equiv=\"Content-Type\" content=\"text/html; CHARSET=UTF-8\">" + zh},
      {"big5 declared", "<meta charset=big5>" + zhBig5, "<meta charset=big5>" + zh},
      {"gbk left alone", "<meta charset=gbk>" + zhUtf8, "<meta charset=gbk>" + zhUtf8},
      {"gb2312 left alone", "<meta charset=gb2312>" + zhUtf8, "<meta charset=gb2312>" + zhUtf8},
      {"GBK in capitals decodes as GBK: same text", "<meta charset=GBK>" + zh,
       "<meta charset=GBK>" + zh},
      // 81 40 and A9 41 are GBK characters outside GB2312.
      {"GB2312 in capitals decodes as GBK: GBK characters kept",
       "<meta charset=\"GB2312\">\x81\x40" + zh + "\xA9\x41",
       "<meta charset=\"GB2312\">\x81\x40" + zh + "\xA9\x41"},
      {"Gb2312 in mixed case too", "<meta charset=Gb2312>\x81\x40", "<meta charset=Gb2312>\x81\x40"},
      {"unknown charset keeps the plain conversion", "<meta charset=no-such-set>" + zhUtf8,
       "<meta charset=no-such-set>" + zhUtf8},
      {"meta and charset on different lines: no match", "<meta\ncharset=utf-8>" + zhUtf8,
       "<meta\ncharset=utf-8>" + zhUtf8},
      {"declaration beyond byte 1024 not seen", pad + "<meta charset=utf-8>" + zhUtf8,
       pad + "<meta charset=utf-8>" + zhUtf8},
      {"no meta at all", zhUtf8, zhUtf8},
      {"zero byte before the meta hides it", std::string("a\0", 2) + "<meta charset=utf-8>" + zhUtf8,
       "a"},
      {"zero byte after a utf-8 meta ends the text",
       "<meta charset=utf-8>" + zhUtf8 + std::string("\0", 1) + "tail",
       "<meta charset=utf-8>" + zh},
      {"empty body", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeBody(B(c.body)), c.want);
  }
}

TEST(DeclaredCharset, CaptureKeepsCase) {
  EXPECT_EQ(DeclaredCharset("<meta charset='Shift_JIS'>"), "Shift_JIS");
  EXPECT_EQ(DeclaredCharset("<meta name=x><meta charset=utf-8>"), "utf-8");
  EXPECT_EQ(DeclaredCharset("charset=utf-8"), "");
}

// The first declaration a match can begin at, wherever the text before it
// and whatever the letter case, and only within the first 1024 bytes.
TEST(DeclaredCharset, FirstMetaThatDeclares) {
  struct Case {
    const char* name;
    std::string plain;
    Text want;
  };
  const Case cases[] = {
      {"text and a partial tag before", "<p>\xB0\xA1 <me <metX charset=a><META Charset=\"big5\">",
       "big5"},
      {"a meta without one, the next line declares", "<meta name=x>\n<meta charset=gbk>", "gbk"},
      {"a meta ends its line: the next line's charset is not its own",
       "<meta\ncharset=gbk>", ""},
      {"no meta at all", "<html><head><title>charset=utf-8</title>", ""},
      {"a double-byte character whose second byte is a letter",
       "<meta charset=\xB0""abc>", "bc"},
      {"past the first 1024 bytes", std::string(1020, ' ') + "<meta charset=utf-8>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeclaredCharset(c.plain), c.want);
  }
}

// The declaration is found without the pattern where the text allows; the
// answer is the pattern's own on every text, whatever letters, line breaks,
// quotes and double-byte characters (letters as second bytes, and the long
// s, which folds to "s") stand around and inside the declarations.
TEST(DeclaredCharset, SameAsThePatternOnMixedHeads) {
  const auto byPattern = [](std::string_view plain) {
    RegexObject regex;
    if (!regex.Create("<meta.+?charset=[^\\w]?([-\\w]+)", TextLeft(plain, 1024),
                      /*caseSensitive=*/false, /*multiline=*/true, /*global=*/false))
      return Text("(no pattern)");
    return regex.SubMatchText(1, 1);
  };
  const std::string pieces[] = {
      "<meta", "<META", "<Meta ", "<me", "charset=", "CharSet=", "charset", "=", "\"", "'",
      "-",     "_",     " ",      "\n", "\r",       "utf-8",    "GBK",     "a", "Z9", ";",
      ">",     "\xB0\xA1", "\xB0" "a", Utf8ToText("\u017F"), "\t", std::string(1000, 'x')};
  std::minstd_rand pick(1024);
  for (int round = 0; round < 20000; ++round) {
    std::string plain;
    const int count = 1 + static_cast<int>(pick() % 24);
    for (int i = 0; i < count; ++i) {
      const std::size_t k = pick() % std::size(pieces);
      // The long run of letters only now and then, so that most texts are
      // short and the 1024-byte edge is still crossed.
      if (k + 1 == std::size(pieces) && pick() % 8 != 0) continue;
      plain += pieces[k];
    }
    ASSERT_EQ(DeclaredCharset(plain), byPattern(plain)) << testing::PrintToString(plain);
  }
}

// Kept up with as a body arrives, in pieces of any size, the decoder ends
// with exactly DecodeBody's text and declared charset, whatever the page
// declares, wherever its first 1024 bytes end and whatever its bytes hold.
TEST(BodyDecoder, PiecesGiveWhatDecodeBodyGives) {
  const std::string zhUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8
  std::string prose;
  while (prose.size() < 5000) prose += zhUtf8 + "abc" + zhUtf8 + zhUtf8 + "\xE3\x80\x82\n";
  const std::string head = "<html><head><meta charset=\"utf-8\"><title>t</title></head>\n";
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"UTF-8 page", head + prose},
      {"UTF-8 page spelled UTF8", "<meta charset=UTF8>" + prose},
      {"UTF-8 page with a bad byte late", head + prose + "\xFF" + prose},
      {"UTF-8 page cut inside its last character", head + prose + "\xE4\xB8"},
      {"UTF-8 page whose first 1024 bytes end inside a character",
       "<meta charset=utf-8>" + std::string(1003, 'p') + prose},
      {"zero byte after the head ends the text", head + prose + std::string("\0", 1) + prose},
      {"zero byte before the meta hides it", std::string("a\0", 2) + head + prose},
      {"declaration beyond byte 1024 not seen", std::string(1100, ' ') + head + prose},
      {"GBK page", "<meta charset=gbk>" + std::string(2000, 'x') + "\xD6\xD0"},
      {"Big5 page", "<meta charset=big5>" + std::string(2000, 'x') + "\xA4\xA4"},
      {"no declaration", prose},
      {"short UTF-8 page", "<meta charset=utf-8>" + zhUtf8},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    const Bytes body = B(c.body);
    Text wantDeclared;
    const Text want = DecodeBody(body, &wantDeclared);
    for (std::size_t piece : {1u, 3u, 700u, 1024u, 1025u, 4096u, 100000u}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      BodyDecoder decoder;
      Bytes arrived;
      for (std::size_t at = 0; at < body.size(); at += piece) {
        arrived.insert(arrived.end(), body.begin() + static_cast<std::ptrdiff_t>(at),
                       body.begin() + static_cast<std::ptrdiff_t>(std::min(body.size(), at + piece)));
        decoder.Take(arrived);
      }
      Text declared = "stale";
      EXPECT_TRUE(decoder.Finish(arrived, &declared) == want);
      EXPECT_EQ(declared, wantDeclared);
    }
  }
}

// A redirect's body comes first and is dropped; the decoder starts again
// with the page's own, which may declare something else.
TEST(BodyDecoder, ResetForgetsTheBodyBefore) {
  std::string moved = "<meta charset=utf-8>";
  while (moved.size() < 3000) moved += "\xE4\xB8\xAD";
  const Bytes first = B(moved);
  const Bytes page = B("<meta charset=gbk>" + std::string(1500, 'x') + "\xD6\xD0");
  BodyDecoder decoder;
  decoder.Take(first);
  decoder.Reset();
  Bytes arrived(page.begin(), page.begin() + 1200);
  decoder.Take(arrived);
  arrived = page;
  decoder.Take(arrived);
  Text declared;
  EXPECT_EQ(decoder.Finish(arrived, &declared), DecodeBody(page));
  EXPECT_EQ(declared, "gbk");
}

}  // namespace
}  // namespace gavrel
