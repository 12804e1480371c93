// lookups/platform_time.h
//
// The machine's local time of a moment, with its offset from UTC, as the
// script date text needs them: localtime_r and tm_gmtoff on POSIX systems
// (platform_time_posix.cpp), the C runtime's _localtime64_s on Windows
// (platform_time_windows.cpp). The zone is read afresh on every call (TZ
// first, then the system's setting), so a changed zone counts.
// Example: with TZ=CST-8, LocalTimeOf(0)->offsetSeconds == 28800
#pragma once

#include <ctime>
#include <optional>

namespace gavrel {

struct LocalTime {
  std::tm fields;      // broken down in the machine's zone
  long offsetSeconds;  // east of UTC, e.g. 28800 for UTC+8
};

// Empty optional when the system cannot break the moment down (out of its
// range). Safe to call from any thread.
[[nodiscard]] std::optional<LocalTime> LocalTimeOf(std::time_t seconds);

}  // namespace gavrel
