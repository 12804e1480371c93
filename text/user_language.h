// text/user_language.h
//
// The language the user reads, for the programs' words: Chinese when the
// system is set to Chinese, English otherwise. On POSIX systems the locale
// variables decide as the C library orders them (LC_ALL, then LC_MESSAGES,
// then LANG: the first that is set and not empty); their values are read,
// not the C library's answer, so a Chinese setting counts even where the
// locale itself is not installed. On Windows the user's display language
// decides.
// Example: LanguageOfLocale("", "", "zh_CN.UTF-8") == Language::kChinese
#pragma once

#include <string_view>

namespace gavrel {

enum class Language { kEnglish, kChinese };

// The language named by the locale variables' values ("" for one not set).
// The first non-empty of lcAll, lcMessages, lang decides: Chinese when it
// starts with "zh" ("zh_CN.UTF-8", "zh_TW", "zh"), English for anything else
// ("C", "POSIX", "en_US.UTF-8", "C.UTF-8"), and English when all are empty.
[[nodiscard]] Language LanguageOfLocale(std::string_view lcAll, std::string_view lcMessages,
                                        std::string_view lang);

// The language of this process's user, read from the environment (POSIX)
// or the system (Windows). Any thread; nothing is cached.
[[nodiscard]] Language UserLanguage();

}  // namespace gavrel
