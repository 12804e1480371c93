// cli/help_text.h
//
// What --help and --version print. Both need nothing but the program itself:
// no network, no display, no input.
// Example: VersionText() == "gavrel-cli 4.0.0\n"
#pragma once

#include <string>

namespace gavrel::cli {

[[nodiscard]] std::string HelpText();
[[nodiscard]] std::string VersionText();
// The line that follows a usage error.
[[nodiscard]] std::string UsageHint();

}  // namespace gavrel::cli
