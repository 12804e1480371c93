// cli/help_text.h
//
// What --help and --version print. Both need nothing but the program itself:
// no network, no display, no input.
// Example: VersionText() == "gavrel-cli 4.0.0\n"
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "text/user_language.h"

namespace gavrel::cli {

// The whole program's help in language; with a command, that command's
// help with examples. Both languages name every option.
[[nodiscard]] std::string HelpText(Language language,
                                   std::optional<Command> command = std::nullopt);
[[nodiscard]] std::string VersionText();
// The line that follows a usage error, in language.
[[nodiscard]] std::string UsageHint(Language language);

}  // namespace gavrel::cli
