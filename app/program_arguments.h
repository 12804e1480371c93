// app/program_arguments.h
//
// What the program's command line asks for. The window takes no arguments;
// the only ones understood are those that print something and exit:
// -h/--help and -v/--version, which need no display, and --self-check,
// which starts Qt as the window does and says what it found (the platform
// plugin, the style, Qt's Chinese catalogue), for checking an installation.
// Example: ReadProgramArguments({"--version"}).action == ProgramAction::PrintVersion
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace gavrel {

enum class ProgramAction { OpenWindow, PrintHelp, PrintVersion, SelfCheck, UsageError };

struct ProgramArguments {
  ProgramAction action = ProgramAction::OpenWindow;
  // For UsageError: the first argument that is not understood, as given
  // (possibly empty, when an empty argument was passed).
  std::string bad_argument;
};

// Reads the arguments after the program's name. No arguments: OpenWindow.
// Every argument must be one of -h, --help, -v, --version, --self-check, or the result is
// UsageError naming the first one that is not, even when a --help comes
// first; otherwise the first argument decides ("--version --help" prints
// the version). Abbreviations ("--vers") and Qt's own options ("-platform")
// are not understood.
[[nodiscard]] ProgramArguments ReadProgramArguments(std::span<const std::string_view> args);

// "usage: gavrel [--help | --version | --self-check]\n"
[[nodiscard]] std::string UsageLine();
// The usage line, what the program does, the options and the exit statuses.
[[nodiscard]] std::string HelpText();
// "gavrel <major.minor.patch>\n", the project's version.
[[nodiscard]] std::string VersionText();
// What --self-check found once Qt has started: the version line, then
// "platform: <name>", "style: <name>" and "Qt translations: loaded" or
// "Qt translations: not found", one a line.
[[nodiscard]] std::string SelfCheckText(std::string_view platform, std::string_view style,
                                        bool translationsLoaded);

// What a UsageError prints: which argument was not understood, the usage
// line, and where to look for more.
[[nodiscard]] std::string UsageErrorText(std::string_view bad_argument);

}  // namespace gavrel
