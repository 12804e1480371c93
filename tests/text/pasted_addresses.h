// tests/text/pasted_addresses.h
//
// Texts people paste, with the addresses a person reading them sees, in
// order. The one table behind the address cutter's test and the tests of
// every place that takes pasted text: the short-link tool (its function and
// the window's page 3), the first tool's query box and gavrel-cli. Every row
// holds at least one address, and every line of it either holds an address
// or has a blank in it, so the rows can be joined into one input file.
// Example: for (const PastedText& row : PastedTexts()) Check(row.text, row.addresses);
#pragma once

#include <string>
#include <vector>

namespace gavrel::testing {

struct PastedText {
  const char* name;
  std::string text;                    // UTF-8
  std::vector<std::string> addresses;  // UTF-8, as they are asked for
};

inline const std::vector<PastedText>& PastedTexts() {
  static const std::vector<PastedText> rows = {
      {"Chinese comma after it", "https://mp.weixin.qq.com/s/share，好文",
       {"https://mp.weixin.qq.com/s/share"}},
      {"Chinese text on both sides", "推荐https://mp.weixin.qq.com/s/a01好文",
       {"https://mp.weixin.qq.com/s/a01"}},
      {"full-width brackets", "（原文：https://mp.weixin.qq.com/s/a02）",
       {"https://mp.weixin.qq.com/s/a02"}},
      {"ASCII brackets and a full stop", "(see https://mp.weixin.qq.com/s/a03).",
       {"https://mp.weixin.qq.com/s/a03"}},
      {"corner brackets", "「https://mp.weixin.qq.com/s/a04」", {"https://mp.weixin.qq.com/s/a04"}},
      {"a Markdown link", "[标题](https://mp.weixin.qq.com/s/a05)",
       {"https://mp.weixin.qq.com/s/a05"}},
      {"an HTML attribute in double quotes", "<a href=\"https://mp.weixin.qq.com/s/a06\">x</a>",
       {"https://mp.weixin.qq.com/s/a06"}},
      {"an HTML attribute in single quotes", "<a href='https://mp.weixin.qq.com/s/a07'>原文</a>",
       {"https://mp.weixin.qq.com/s/a07"}},
      {"an HTML attribute without quotes", "<a href=https://mp.weixin.qq.com/s/a08>原文</a>",
       {"https://mp.weixin.qq.com/s/a08"}},
      {"ASCII and Chinese quotes",
       "他说\"https://mp.weixin.qq.com/s/a09\"和“https://mp.weixin.qq.com/s/a10”",
       {"https://mp.weixin.qq.com/s/a09", "https://mp.weixin.qq.com/s/a10"}},
      {"quotes escaped for HTML", "&quot;https://mp.weixin.qq.com/s/a11&quot;",
       {"https://mp.weixin.qq.com/s/a11"}},
      {"without a scheme", "mp.weixin.qq.com/s/a12 看看", {"https://mp.weixin.qq.com/s/a12"}},
      {"without a scheme after Chinese text", "链接：mp.weixin.qq.com/s/a13。",
       {"https://mp.weixin.qq.com/s/a13"}},
      {"several on one line",
       "一 https://mp.weixin.qq.com/s/b1，二 http://mp.weixin.qq.com/s/b2；三mp.weixin.qq.com/s/b3",
       {"https://mp.weixin.qq.com/s/b1", "http://mp.weixin.qq.com/s/b2",
        "https://mp.weixin.qq.com/s/b3"}},
      {"sentences in English", "Read https://mp.weixin.qq.com/s/a14. Then https://mp.weixin.qq.com/s/a15!",
       {"https://mp.weixin.qq.com/s/a14", "https://mp.weixin.qq.com/s/a15"}},
      {"a query kept whole",
       "https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=2650000001&idx=2"
       "&sn=d196d09c958a5d6997e17e43629a1025&chksm=1#rd，转发",
       {"https://mp.weixin.qq.com/s?__biz=MzA5NzAwMDAwMQ==&mid=2650000001&idx=2"
        "&sn=d196d09c958a5d6997e17e43629a1025&chksm=1#rd"}},
      {"a full-width space after it", "https://mp.weixin.qq.com/s/a16\u3000下一篇",
       {"https://mp.weixin.qq.com/s/a16"}},
      {"the same twice", "https://mp.weixin.qq.com/s/a17 https://mp.weixin.qq.com/s/a17",
       {"https://mp.weixin.qq.com/s/a17", "https://mp.weixin.qq.com/s/a17"}},
      {"a scheme in capitals", "看 HTTPS://mp.weixin.qq.com/s/a18", {"HTTPS://mp.weixin.qq.com/s/a18"}},
      {"lines of a chat", "第一篇 https://mp.weixin.qq.com/s/c1\r\n第二篇 在下面：\nhttps://mp.weixin.qq.com/s/c2",
       {"https://mp.weixin.qq.com/s/c1", "https://mp.weixin.qq.com/s/c2"}},
      {"a link at the very end of the text", "最后一篇：https://mp.weixin.qq.com/s/end",
       {"https://mp.weixin.qq.com/s/end"}},
  };
  return rows;
}

}  // namespace gavrel::testing
