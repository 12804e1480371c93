// lookups/platform_time_posix.cpp: localtime_r, whose tm_gmtoff carries the offset.
#include <time.h>

#include "lookups/platform_time.h"

namespace gavrel {

std::optional<LocalTime> LocalTimeOf(std::time_t seconds) {
  // localtime_r need not look at TZ again by itself; tzset makes a changed
  // zone count.
  tzset();
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return LocalTime{local, local.tm_gmtoff};
}

}  // namespace gavrel
