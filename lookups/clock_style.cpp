// lookups/clock_style.cpp
#include "lookups/clock_style.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace gavrel {
namespace {

struct LocaleFree {
  void operator()(locale_t loc) const { freelocale(loc); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

[[nodiscard]] bool FormatHasTwelveHourField(std::string_view format) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    std::size_t j = i + 1;
    // Skip glibc's flag and width characters, as in "%-I" or "%_l".
    while (j < format.size() && (format[j] == '-' || format[j] == '_' || format[j] == '0' ||
                                 format[j] == '^' || format[j] == '#')) {
      ++j;
    }
    if (j >= format.size()) break;
    const char conversion = format[j];
    if (conversion == 'I' || conversion == 'l' || conversion == 'r') return true;
    i = j;  // "%%" and other conversions are stepped over whole
  }
  return false;
}

}  // namespace

bool UsesTwelveHourClock() {
  // Loading a locale reads its files, and a batch asks once per record: the
  // answer is kept for the variables that decide it and found again only
  // when one of them changed. Per thread, so that no lock is needed.
  struct Memo {
    bool known = false;
    std::array<std::string, 4> settings;
    bool twelveHour = false;
  };
  thread_local Memo memo;
  std::array<std::string, 4> settings;
  const char* const names[] = {"LC_ALL", "LC_TIME", "LANG", "LOCPATH"};
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const char* value = std::getenv(names[i]);
    // Unset and set to "" both mean "look further" to newlocale; a value
    // never holds a zero byte, so "\0" stands for unset.
    settings[i] = value != nullptr ? value : std::string(1, '\0');
  }
  if (memo.known && memo.settings == settings) return memo.twelveHour;
  // "" asks for the locale named by the environment, the way setlocale(LC_TIME, "")
  // would, but into a private object.
  LocaleHandle loc(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0)));
  const char* format = loc ? nl_langinfo_l(T_FMT, loc.get()) : nullptr;
  memo.twelveHour = format != nullptr && FormatHasTwelveHourField(format);
  memo.settings = std::move(settings);
  memo.known = true;
  return memo.twelveHour;
}

}  // namespace gavrel
