// lookups/platform_time_windows.cpp: the C runtime's 64-bit local time; the
// offset is the local fields read back as if they were UTC, less the moment.
#include <time.h>

#include "lookups/platform_time.h"

namespace gavrel {

std::optional<LocalTime> LocalTimeOf(std::time_t seconds) {
  _tzset();
  const __time64_t moment = seconds;
  std::tm local{};
  if (_localtime64_s(&local, &moment) != 0) return std::nullopt;
  std::tm copy = local;
  const __time64_t asUtc = _mkgmtime64(&copy);
  if (asUtc == -1) return std::nullopt;
  return LocalTime{local, static_cast<long>(asUtc - moment)};
}

}  // namespace gavrel
