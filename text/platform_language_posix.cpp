// text/platform_language_posix.cpp
//
// The user's language on POSIX systems: the locale variables' values.
#include <cstdlib>

#include "text/user_language.h"

namespace gavrel {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

Language UserLanguage() {
  return LanguageOfLocale(Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"));
}

}  // namespace gavrel
