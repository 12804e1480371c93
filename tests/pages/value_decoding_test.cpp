// tests/pages/value_decoding_test.cpp
//
// The escapes pages write their values in, and the script expressions the
// values stand in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "pages/script_values.h"
#include "pages/value_decoding.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

TEST(ReadValueExpression, TheFormsPagesWriteGiveTheShownValue) {
  struct Case {
    const char* name;
    std::string expression;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"plain double quotes", R"("gh_fe02be2b2ff0";)", "gh_fe02be2b2ff0"},
      {"value in the first slot", R"( "a" || "";)", "a"},
      {"value in the second slot", R"("" || "d196" || "";)", "d196"},
      {"value in the third slot", R"("" || "" || "3";)", "3"},
      {"every slot empty", R"('' || '';)", ""},
      {"htmlDecode", R"(htmlDecode("a &amp; b &quot;c&quot; &#39;d&#39;");)", "a & b \"c\" 'd'"},
      {"html(false)", R"('x &lt;3&gt; &yen;1'.html(false);)", "x <3> ¥1"},
      {"JsDecode", R"(JsDecode('a\x26b\x0ac\x22\x27\x3c\x3e\x5c');)", "a&b\nc\"'<>\\"},
      {"times one", R"('1762747210' * 1,)", "1762747210"},
      {"bare digits", "2247504179,", "2247504179"},
      {"unicode escapes and a surrogate pair", R"("\u4e2d\u6587\ud83d\ude00")", "中文😀"},
      {"escaped zero characters are left out", R"("a\x00b\u0000c\0d")", "abcd"},
      {"null", "null;", std::nullopt},
      {"another variable", "window.user_name,", std::nullopt},
      {"unclosed literal", "\"abc", std::nullopt},
      {"literal broken by a line end", "\"ab\ncd\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Text> got = pages::ReadValueExpression(Utf8ToText(c.expression), 0);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(TextToUtf8(*got), *c.want);
    }
  }
}

TEST(ReadStringLiteral, ADoubleByteCharacterEndingInABackslashStaysWhole) {
  // GBK 0x955C ("昞" in GB18030) has a backslash as its second byte.
  const Text literal = "\"\x95\x5C\"";
  std::size_t end = 0;
  const auto got = pages::ReadStringLiteral(literal, 0, end);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, "\x95\x5C");
  EXPECT_EQ(end, literal.size());
}

TEST(DecodeHtmlEntities, NamedAndNumericReferences) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"&amp;&lt;&gt;&quot;&apos;&nbsp;&yen;", "&<>\"' ¥"},
      {"&#96;&#39;&#60;&#62;&#x4E2D;", "`'<>中"},
      {"&AMP; &unknown; & alone &#; &#xZZ;", "& &unknown; & alone &#; &#xZZ;"},
      {"&amp;amp;", "&amp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TextToUtf8(pages::DecodeHtmlEntities(Utf8ToText(c.in))), c.want);
  }
}

TEST(IsShowableValue, MarkupAndEscapesAreNoValue) {
  struct Case {
    std::string value;
    bool want;
  };
  const Case cases[] = {
      {"春日里的一碗阳春面", true}, {"1 < 2 > 0", true},         {"a & b", true},
      {"<3", true},                 {"<span>x</span>", false},   {"a</p>", false},
      {"<!-- c -->", false},        {"a &amp; b", false},        {"&#39;", false},
      {"a\\x26b", false},           {"\\u4e2d", false},          {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IsShowableValue(Utf8ToText(c.value)), c.want);
  }
}

TEST(FieldChecks, BizIsTheBase64OfANumberThatEncodesToItself) {
  struct Case {
    const char* value;
    bool want;
  };
  const Case cases[] = {
      {"MzIyNjMxOTY0NA==", true},  {"MjM5NjM4MDAxMg==", true}, {"MzIyNjMxOTY0NA=", false},
      {"bm90IGEgbnVtYmVy", false}, {"MA==", false},            {"", false},
      {"MzIy NjMxOTY0NA=", false}, {"MDEy", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IsBiz(c.value), c.want);
  }
}

TEST(ScanObjectProperties, OnlyTopLevelPropertiesAreVisited) {
  const Text object =
      "{ a: [{title: 'inner'}], b: {title: 'nested', link: 'x'}, c: f(1, {title: 'call'}),"
      " 'title': JsDecode('outer'), link: 'y' }";
  std::string seen;
  const std::string_view names[] = {"title", "link"};
  pages::ScanObjectProperties(object, 0, names, [&](std::string_view name, std::size_t at) {
    seen += std::string(name) + "=" + pages::ReadValueExpression(object, at).value_or("?") + ";";
    return true;
  });
  EXPECT_EQ(seen, "title=outer;link=y;");
}

// Occurrences of a needle in page text (GBK/GB18030 bytes): only those that
// begin at a character count, in order, without overlap; the second byte of
// a double-byte character that happens to spell the needle's start is no
// occurrence. A visit that answers false ends the search.
TEST(ForEachOccurrence, OccurrencesThatBeginAtACharacter) {
  struct Case {
    const char* name;
    std::string text, needle;
    std::vector<std::size_t> want;
    std::size_t stopAfter = 0;  // 0: visit all
  };
  const Case cases[] = {
      {"plain", "d.a d.b", "d.", {0, 4}},
      {"second byte of a character", "\xB0" "d.x d.", "d.", {5}},
      {"after a whole character", "\xB0\xA1" "d.", "d.", {2}},
      {"after three high bytes", "\xB0\xA1\xB0" "d.d.", "d.", {5}},
      {"no overlap", "d.d.d.", "d.", {0, 2, 4}},
      {"overlapping needle", "aaaa", "aa", {0, 2}},
      {"needle at the very end", "xx var ", "var ", {3}},
      {"text shorter than the needle", "va", "var ", {}},
      {"needle all letters", "xwindowwindow.", "window.", {7}},
      {"second byte spells the start", "\x81w" "window.", "window.", {2}},
      {"zero byte in the text", std::string("a\0d.", 4), "d.", {2}},
      {"stops when told", "d.d.d.", "d.", {0, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> seen;
    pages::ForEachOccurrence(c.text, c.needle, [&](std::size_t at) {
      seen.push_back(at);
      return c.stopAfter == 0 || seen.size() < c.stopAfter;
    });
    EXPECT_EQ(seen, c.want);
  }
}

}  // namespace
}  // namespace gavrel
