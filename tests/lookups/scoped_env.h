// tests/lookups/scoped_env.h
//
// Sets environment variables for the length of a test and puts back what
// was there before, then has the C library read the zone again, so that it
// sees the old one.
// Example: ScopedEnv env({{"TZ", "CST-8"}, {"LC_ALL", "en_US.UTF-8"}});
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/platform_env.h"

namespace gavrel::testing {

class ScopedEnv {
 public:
  // A value of nullopt unsets the variable.
  using Setting = std::pair<std::string, std::optional<std::string>>;

  explicit ScopedEnv(std::initializer_list<Setting> settings) {
    for (const auto& [name, value] : settings) {
      const char* old = std::getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      SetEnvironment(name, value);
    }
    ReadTimeZoneAgain();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      SetEnvironment(it->first, it->second);
    ReadTimeZoneAgain();
  }

 private:
  std::vector<Setting> saved_;
};

}  // namespace gavrel::testing
