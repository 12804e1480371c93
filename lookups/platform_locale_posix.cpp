// lookups/platform_locale_posix.cpp: strtod_l with a private C locale keeps
// the decimal point a '.' whatever setlocale the program has called.
#include <locale.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>

#include "lookups/platform_locale.h"

namespace gavrel {
namespace {

struct LocaleFree {
  void operator()(locale_t loc) const { freelocale(loc); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

}  // namespace

double ReadCDecimal(const std::string& ascii) {
  const LocaleHandle c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0)));
  if (!c) return std::numeric_limits<double>::quiet_NaN();
  return strtod_l(ascii.c_str(), nullptr, c.get());
}

}  // namespace gavrel
