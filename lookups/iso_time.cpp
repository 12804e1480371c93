// lookups/iso_time.cpp
//
// StampToIso8601: a stamp of seconds as an ISO 8601 instant in China time,
// the zone the service publishes in.
#include <chrono>
#include <cstdio>
#include <string_view>

#include "lookups/lookups.h"

namespace gavrel {

Text StampToIso8601(std::string_view stamp) {
  if (stamp.empty() || stamp.size() > 12) return {};
  long long seconds = 0;
  for (char c : stamp) {
    if (c < '0' || c > '9') return {};
    seconds = seconds * 10 + (c - '0');
  }
  using namespace std::chrono;
  const sys_seconds at{std::chrono::seconds{seconds + 8 * 3600}};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss clock{at - day};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d+08:00",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return buffer;
}

}  // namespace gavrel
