// text/platform_language_windows.cpp
//
// The user's language on Windows: the display language the user chose.
#include <windows.h>

#include "text/user_language.h"

namespace gavrel {

Language UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::kChinese
                                                                    : Language::kEnglish;
}

}  // namespace gavrel
