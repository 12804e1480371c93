// cli/wall_clock.cpp
#include "cli/wall_clock.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace gavrel::cli {

// A GAVREL_TEST_NOW that is wholly an integer (a sign is allowed) is returned as is. An unset
// variable, or a value such as "12x" or "abc", falls through to the system clock.
std::int64_t NowSeconds() {
  if (const char* fixed = std::getenv("GAVREL_TEST_NOW")) {
    std::int64_t seconds = 0;
    const char* end = fixed + std::strlen(fixed);
    const auto [ptr, ec] = std::from_chars(fixed, end, seconds);
    if (ec == std::errc() && ptr == end && ptr != fixed) return seconds;
  }
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace gavrel::cli
