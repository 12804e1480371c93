// tests/support/platform_env_posix.cpp: setenv, unsetenv and tzset.
#include <stdlib.h>
#include <time.h>

#include "tests/support/platform_env.h"

namespace gavrel::testing {

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
  // An engaged but empty value sets the variable to the empty string rather than removing it;
  // overwrite flag 1 replaces any existing value.
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

// Call after SetEnvironment changes TZ, so the C library's time conversions use the new zone.
void ReadTimeZoneAgain() { ::tzset(); }

}  // namespace gavrel::testing
