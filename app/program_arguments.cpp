#include "app/program_arguments.h"

#include "version/version.h"

namespace gavrel {
namespace {

bool IsHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }
bool IsVersion(std::string_view arg) { return arg == "-v" || arg == "--version"; }

}  // namespace

ProgramArguments ReadProgramArguments(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (!IsHelp(arg) && !IsVersion(arg)) return {ProgramAction::UsageError, std::string(arg)};
  }
  if (args.empty()) return {};
  return {IsHelp(args.front()) ? ProgramAction::PrintHelp : ProgramAction::PrintVersion, {}};
}

std::string UsageLine() { return "usage: gavrel [--help | --version]\n"; }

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
         "\n"
         "Exit status: 0 when the window is closed or after --help or --version;\n"
         "1 when the help or version could not be written; 2 for an argument that\n"
         "is not understood, or when there is no display to open the window on.\n";
}

std::string VersionText() { return std::string("gavrel ") + kVersion + "\n"; }

std::string UsageErrorText(std::string_view bad_argument) {
  return "gavrel: unknown argument '" + std::string(bad_argument) + "'\n" + UsageLine() +
         "Try 'gavrel --help' for more.\n";
}

}  // namespace gavrel
