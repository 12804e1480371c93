// The language read from the locale variables' values: which variable wins
// and which values are Chinese.
#include "text/user_language.h"

#include <gtest/gtest.h>

namespace gavrel {
namespace {

// The three values are LC_ALL, LC_MESSAGES and LANG, in falling priority; an empty string counts
// as unset, so the first non-empty value alone decides. Only a value that begins with "zh" gives
// Chinese.
TEST(LanguageOfLocale, FirstSetVariableDecides) {
  struct Case {
    const char* name;
    const char *lcAll, *lcMessages, *lang;
    Language want;
  };
  const Case cases[] = {
      {"nothing set", "", "", "", Language::kEnglish},
      {"LANG Chinese", "", "", "zh_CN.UTF-8", Language::kChinese},
      {"LANG traditional Chinese", "", "", "zh_TW.Big5", Language::kChinese},
      {"LANG bare zh", "", "", "zh", Language::kChinese},
      {"LANG C.UTF-8", "", "", "C.UTF-8", Language::kEnglish},
      {"LC_MESSAGES over LANG", "", "C", "zh_CN.UTF-8", Language::kEnglish},
      {"LC_MESSAGES Chinese", "", "zh_CN.GB18030", "en_US.UTF-8", Language::kChinese},
      {"LC_ALL over both", "en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::kEnglish},
      {"LC_ALL Chinese", "zh_SG.UTF-8", "C", "C", Language::kChinese},
      {"zh only at the start", "", "", "en_US@zh", Language::kEnglish},
  };
  for (const Case& c : cases) {
    // All rows share one EXPECT_EQ, so the trace names the failing row.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.want);
  }
}

}  // namespace
}  // namespace gavrel
