// tests/support/platform_env_windows.cpp: the C runtime's _putenv_s (an empty
// value removes the variable) and _tzset.
#include <stdlib.h>
#include <time.h>

#include "tests/support/platform_env.h"

namespace gavrel::testing {

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

void ReadTimeZoneAgain() { ::_tzset(); }

}  // namespace gavrel::testing
