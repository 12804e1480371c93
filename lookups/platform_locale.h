// lookups/platform_locale.h
//
// Reading numbers independently of the user's locale: strtod_l with the C
// locale on POSIX systems (platform_locale_posix.cpp), the C++ library's
// from_chars on Windows (platform_locale_windows.cpp). The clock-style
// question of lookups/clock_style.h belongs to the same concern; on Windows
// its answer is always the 24-hour clock (never taken from the user's
// settings), so that a publish time reads the same on every machine.
// Example: ReadCDecimal("1.5e3") == 1500.0
#pragma once

#include <string>

namespace gavrel {

// An already checked decimal literal (digits, at most one '.', an optional
// exponent) read with '.' as the decimal point, correctly rounded; +-HUGE_VAL
// on overflow and 0 on underflow, as ECMAScript rounds. NaN when the system
// cannot read it at all.
[[nodiscard]] double ReadCDecimal(const std::string& ascii);

}  // namespace gavrel
