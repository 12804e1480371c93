// Where a declaration stands in a script, what is markup in a value, and the
// script escapes left in text that is not script.
#include <gtest/gtest.h>

#include <string>

#include "pages/markup.h"
#include "pages/script_scope.h"
#include "pages/value_decoding.h"
#include "text/codepage.h"

namespace gavrel::pages {
namespace {

// Each row marks the place asked about with "@".
TEST(ScriptScope, OnlyTheTopLevelOfAScriptIsThePages) {
  struct Case {
    const char* name;
    std::string page;
    bool topLevel;
  };
  const Case cases[] = {
      {"a statement of a script", "<script>var a = 1;\n@var idx = 1;</script>", true},
      {"inside a for (...)", "<script>for (@var idx = 0; idx < n; idx++) {}</script>", false},
      {"inside a function body", "<script>!function(){ a(); @var biz = null; }();</script>", false},
      {"after a function that closed", "<script>function f(){ return {a: 1}; }\n@var sn = 'x';</script>",
       true},
      {"inside an object literal's function", "<script>var o = {f: function(){ @var x; }};</script>",
       false},
      {"a brace inside a string", "<script>var s = \"{(\"; @var idx = 1;</script>", true},
      {"a brace inside a comment", "<script>// {\n/* ( */ @var idx = 1;</script>", true},
      {"brackets inside a regular expression", "<script>var r = /[({]/g; @var idx = 1;</script>",
       true},
      {"a regular expression after return",
       "<script>function f(){ return /[{]/.test(x); }\n@var idx = 1;</script>", true},
      {"a division is no regular expression", "<script>var a = b / c; var d = e / f; @var x;</script>",
       true},
      {"a second script starts afresh", "<script>function f(){</script><script>@var idx = 1;</script>",
       true},
      {"outside every script", "<script>var a;</script><p>@var idx = 1;</p>", false},
      {"a bare script without any tag", "for (;;) {} @var idx = 1;", true},
      {"a Chinese string whose second byte is a backslash", "<script>var t = '\xD5\\'; @var x;</script>",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = c.page;
    const std::size_t at = page.find('@');
    ASSERT_NE(at, std::string::npos);
    page.erase(at, 1);
    ScriptScope scope(page);
    EXPECT_EQ(scope.IsTopLevel(at), c.topLevel);
  }
}

TEST(ScriptScope, PlacesAskedOutOfOrderAreStillAnsweredRight) {
  const std::string page = "<script>for (var i = 0;;) {} var a = 1;</script>";
  ScriptScope scope(page);
  EXPECT_TRUE(scope.IsTopLevel(page.find("var a")));
  EXPECT_FALSE(scope.IsTopLevel(page.find("var i")));
  EXPECT_TRUE(scope.IsTopLevel(page.find("var a")));
}

TEST(Markup, TagsGoTheirTextStays) {
  struct Case {
    const char* name;
    std::string value;  // UTF-8
    std::string stripped;
  };
  const Case cases[] = {
      {"a link inside a summary", "看<a class=\"wx_img_refer_link\">图2</a>和日落", "看图2和日落"},
      {"generics", "Java中List<String>的三种用法", "Java中List<String>的三种用法"},
      {"a heart", "周末去看海 <3", "周末去看海 <3"},
      {"a comparison", "a<b and b>c", "a<b and b>c"},
      {"an unknown name with an attribute", "<x data-id=\"1\">t</x>", "t</x>"},
      {"a line break and a comment", "一<br/>二<!-- x -->三", "一二三"},
      {"a custom element", "<mp-style-type data-value=\"3\"></mp-style-type>文", "文"},
      {"a tag without its end", "<span class=\"x\" 文", "<span class=\"x\" 文"},
      {"capital letters", "<SPAN>粗</SPAN>", "粗"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToUtf8(StripTags(Utf8ToText(c.value))), c.stripped);
  }
}

TEST(DecodeScriptEscapes, TheEscapesAScriptStringResolves) {
  struct Case {
    const char* name;
    std::string text, want;  // UTF-8
  };
  const Case cases[] = {
      {"line breaks and quotes", "早安\\n今天 \\\"加油\\\" \\'x\\'", "早安\n今天 \"加油\" 'x'"},
      {"hex and four-digit escapes", "\\x26quot;\\u4E2D\\/", "&quot;中/"},
      {"a surrogate pair", "\\uD83D\\uDE00", "😀"},
      {"a backslash before anything else stays", "C:\\q \\x4 \\u12", "C:\\q \\x4 \\u12"},
      {"an escaped backslash", "a\\\\nb", "a\\nb"},
      {"no backslash at all", "纯文本", "纯文本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToUtf8(DecodeScriptEscapes(Utf8ToText(c.text))), c.want);
  }
}

}  // namespace
}  // namespace gavrel::pages
