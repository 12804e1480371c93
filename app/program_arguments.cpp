/*
 * Turns the arguments after the program's name into one ProgramAction, and builds the text each
 * action prints. ReadProgramArguments first checks every argument against the three recognisers,
 * then lets the first argument choose the action. The output texts are built from UsageLine and
 * VersionText, so help, self-check and usage errors share those lines.
 */
#include "app/program_arguments.h"

#include "version/version.h"

namespace gavrel {
namespace {

bool IsHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }
bool IsVersion(std::string_view arg) { return arg == "-v" || arg == "--version"; }
bool IsSelfCheck(std::string_view arg) { return arg == "--self-check"; }

// Only reached with an argument that passed one of the three checks, so anything that is neither
// help nor version is --self-check.
ProgramAction ActionOf(std::string_view arg) {
  if (IsHelp(arg)) return ProgramAction::PrintHelp;
  if (IsVersion(arg)) return ProgramAction::PrintVersion;
  return ProgramAction::SelfCheck;
}

}  // namespace

ProgramArguments ReadProgramArguments(std::span<const std::string_view> args) {
  // Every argument is checked before any one decides: "--help --bogus" gives UsageError naming
  // "--bogus", not help.
  for (const std::string_view arg : args) {
    if (!IsHelp(arg) && !IsVersion(arg) && !IsSelfCheck(arg)) {
      return {ProgramAction::UsageError, std::string(arg)};
    }
  }
  // With no arguments the struct's defaults hold: OpenWindow and an empty bad_argument.
  if (args.empty()) return {};
  // Only the first argument counts: "--self-check --version" gives SelfCheck.
  return {ActionOf(args.front()), {}};
}

std::string UsageLine() { return "usage: gavrel [--help | --version | --self-check]\n"; }

std::string HelpText() {
  return UsageLine() +
         "\n"
         "Opens Gavrel's window, three tools for WeChat official accounts:\n"
         "  查询公众号id         an article link -> the publishing account's original ID,\n"
         "                       WeChat number and nickname, and the article's title,\n"
         "                       summary and publish time\n"
         "  搜索订阅号最新文章   an account's name or ID -> its latest article\n"
         "  短链接转长连接       a text full of short article links -> permanent links\n"
         "Results land in the window's boxes and on the clipboard. The window takes\n"
         "no arguments and needs a graphical display.\n"
         "\n"
         "Options:\n"
         "  -h, --help     print this help and exit\n"
         "  -v, --version  print the version and exit\n"
         "  --self-check   start Qt as the window does, print the platform plugin,\n"
         "                 the style and whether Qt's Chinese texts were found,\n"
         "                 and exit without showing the window\n"
         "\n"
         "Exit status: 0 when the window is closed, after --help or --version, or\n"
         "after a --self-check that found everything; 1 when the output could not\n"
         "be written or --self-check missed Qt's Chinese texts; 2 for an argument\n"
         "that is not understood, or when there is no display to open the window on.\n";
}

std::string VersionText() { return std::string("gavrel ") + kVersion + "\n"; }

std::string SelfCheckText(std::string_view platform, std::string_view style,
                          bool translationsLoaded) {
  // Example: ("xcb", "Fusion", false) yields the version line, then "platform: xcb", "style:
  // Fusion" and "Qt translations: not found", each ending in a newline.
  return VersionText() + "platform: " + std::string(platform) + "\nstyle: " + std::string(style) +
         "\nQt translations: " + (translationsLoaded ? "loaded" : "not found") + "\n";
}

std::string UsageErrorText(std::string_view bad_argument) {
  return "gavrel: unknown argument '" + std::string(bad_argument) + "'\n" + UsageLine() +
         "Try 'gavrel --help' for more.\n";
}

}  // namespace gavrel
