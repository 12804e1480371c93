// tests/support/platform_env.h
//
// Setting this process's environment from a test, the same on every system:
// setenv/unsetenv on POSIX systems (platform_env_posix.cpp), the C runtime's
// _putenv_s on Windows (platform_env_windows.cpp). Both change what getenv
// and the C library's time zone reading see.
// Example: SetEnvironment("TZ", "CST-8"); ReadTimeZoneAgain();
//
// Not safe while another thread reads the environment; tests call it from
// their own thread before starting any work.
#pragma once

#include <optional>
#include <string>

namespace gavrel::testing {

// Sets name to value, or removes name when value is empty (nullopt).
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

// Makes the C library read TZ again (tzset).
void ReadTimeZoneAgain();

}  // namespace gavrel::testing
