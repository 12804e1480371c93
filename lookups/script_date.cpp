// lookups/script_date.cpp
#include "lookups/script_date.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "lookups/platform_time.h"

namespace gavrel {
namespace {

// Indexed by std::tm's tm_wday, where 0 is Sunday.
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                  "Thu", "Fri", "Sat"};
// Indexed by std::tm's tm_mon, 0 to 11.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Whole minutes only, cut toward zero: 19800 s gives "UTC+0530", -18000 s gives "UTC-0500", and 0
// or 59 s gives "UTC".
[[nodiscard]] Text ZoneText(long offsetSeconds) {
  const long minutes = offsetSeconds / 60;
  if (minutes == 0) return "UTC";
  const long magnitude = std::labs(minutes);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "UTC%c%02ld%02ld", minutes < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return buffer;
}

}  // namespace

// timeValue counts milliseconds; -1 floors to second -1, the last second before the epoch, not
// second 0.
Text ScriptDateText(double timeValue) {
  if (std::isnan(timeValue)) return "NaN";
  // Whole seconds toward the past, so that negative values with a fraction of
  // a second still show the second they fall in.
  const auto seconds = static_cast<std::time_t>(std::floor(timeValue / 1000.0));
  const std::optional<LocalTime> moment = LocalTimeOf(seconds);
  // A second the platform cannot turn into local time gives "NaN".
  if (!moment) return "NaN";
  const std::tm& local = moment->fields;
  // Guards the two array lookups below against out-of-range fields.
  if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11) {
    return "NaN";
  }
  // Widened so that a tm_year near the int limit does not overflow when 1900 is added.
  const long long year = static_cast<long long>(local.tm_year) + 1900;
  char clock[32];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                local.tm_sec);
  Text out;
  out += kWeekdays[static_cast<std::size_t>(local.tm_wday)];
  out += ' ';
  out += kMonths[static_cast<std::size_t>(local.tm_mon)];
  out += ' ';
  // The day is not zero-padded, while the clock fields are.
  out += std::to_string(local.tm_mday);
  out += ' ';
  out += clock;
  out += ' ';
  out += ZoneText(moment->offsetSeconds);
  out += ' ';
  out += std::to_string(year);
  return out;
}

}  // namespace gavrel
