// lookups/platform_locale_windows.cpp: from_chars reads with '.' whatever
// the locale, correctly rounded. The 24-hour clock always.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lookups/clock_style.h"
#include "lookups/platform_locale.h"

namespace gavrel {

double ReadCDecimal(const std::string& ascii) {
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;  // from_chars takes no '+', and its '-' is read here the same way
  }
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small to hold: the power of ten of the first non-zero
    // digit, plus the exponent, tells which.
    long intDigits = 0, leadingFractionZeros = 0;
    bool point = false, nonZero = false;
    const char* p = first;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        point = true;
        continue;
      }
      if (!nonZero && *p == '0') {
        if (point) ++leadingFractionZeros;
        continue;
      }
      nonZero = true;
      if (!point) ++intDigits;
    }
    const long magnitude = intDigits > 0 ? intDigits : -leadingFractionZeros;
    const long exponent = p != last ? std::strtol(p + 1, nullptr, 10) : 0;
    value = nonZero && magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  } else if (error != std::errc() || end != last) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return negative ? -value : value;
}

bool UsesTwelveHourClock() { return false; }

}  // namespace gavrel
