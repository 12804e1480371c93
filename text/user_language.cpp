// text/user_language.cpp
#include "text/user_language.h"

namespace gavrel {

Language LanguageOfLocale(std::string_view lcAll, std::string_view lcMessages,
                          std::string_view lang) {
  std::string_view deciding = lcAll;
  // An empty value counts as unset, so an empty lcAll falls through to lcMessages, then to lang.
  if (deciding.empty()) deciding = lcMessages;
  if (deciding.empty()) deciding = lang;
  // The prefix test is case-sensitive, so "ZH_CN" gives English.
  return deciding.starts_with("zh") ? Language::kChinese : Language::kEnglish;
}

}  // namespace gavrel
