#include "app/program_arguments.h"

#include <array>

#include "version/version.h"

namespace gavrel {
namespace {

bool IsHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }
bool IsVersion(std::string_view arg) { return arg == "-v" || arg == "--version"; }
bool IsSelfCheck(std::string_view arg) { return arg == "--self-check"; }

ProgramAction ActionOf(std::string_view arg) {
  if (IsHelp(arg)) return ProgramAction::PrintHelp;
  if (IsVersion(arg)) return ProgramAction::PrintVersion;
  return ProgramAction::SelfCheck;
}

struct Words {
  ProgramText id;
  std::string_view english, chinese;
};

constexpr std::array kWords = {
    Words{ProgramText::kUsage, "usage: gavrel [--help | --version | --self-check]\n",
          "用法：gavrel [--help | --version | --self-check]\n"},
    Words{ProgramText::kAbout,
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
          "that is not understood, or when there is no display to open the window on.\n",
          "\n"
          "打开 Gavrel 的窗口，三个微信公众号工具：\n"
          "  查询公众号id         文章链接 -> 发文公众号的原始ID、微信号和昵称，\n"
          "                       以及文章的标题、摘要和发布时间\n"
          "  搜索订阅号最新文章   公众号名称或ID -> 它的最新文章\n"
          "  短链接转长连接       满是文章短链接的文本 -> 永久链接\n"
          "结果显示在窗口的文本框里，并复制到剪贴板。窗口不接受参数，需要图形显示。\n"
          "\n"
          "选项：\n"
          "  -h, --help     显示本说明后退出\n"
          "  -v, --version  显示版本后退出\n"
          "  --self-check   像打开窗口时一样启动 Qt，显示平台插件、界面风格以及\n"
          "                 是否找到 Qt 的中文文本，然后退出，不显示窗口\n"
          "\n"
          "退出状态：关闭窗口后、--help 或 --version 之后，或 --self-check 全部找到时\n"
          "为 0；输出无法写出或 --self-check 未找到 Qt 的中文文本时为 1；参数无法\n"
          "识别，或没有可打开窗口的图形显示时为 2。\n"},
    Words{ProgramText::kUnknownArgument, "gavrel: unknown argument '", "gavrel：无法识别的参数 '"},
    Words{ProgramText::kTryHelp, "Try 'gavrel --help' for more.\n",
          "运行 'gavrel --help' 查看更多说明。\n"},
    Words{ProgramText::kNoDisplay,
          "gavrel: no graphical display to open the window on (neither DISPLAY nor\n"
          "WAYLAND_DISPLAY is set). Start it from a desktop session, over ssh -X, or\n"
          "under a virtual display such as: xvfb-run -a bash scripts/run.sh\n",
          "gavrel：没有可打开窗口的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都没有设置）。\n"
          "请在桌面会话中、通过 ssh -X 或在虚拟显示下启动，例如：\n"
          "xvfb-run -a bash scripts/run.sh\n"},
    Words{ProgramText::kCannotWrite, "gavrel: could not write the output\n",
          "gavrel：无法写出输出\n"},
};

static_assert(kWords.size() == static_cast<std::size_t>(ProgramText::kLast) + 1,
              "one entry for every text");

}  // namespace

ProgramArguments ReadProgramArguments(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (!IsHelp(arg) && !IsVersion(arg) && !IsSelfCheck(arg)) {
      return {ProgramAction::UsageError, std::string(arg)};
    }
  }
  if (args.empty()) return {};
  return {ActionOf(args.front()), {}};
}

std::string_view ProgramWords(Language language, ProgramText id) {
  const auto index = static_cast<std::size_t>(id);
  if (index >= kWords.size() || kWords[index].id != id) return {};
  return language == Language::kChinese ? kWords[index].chinese : kWords[index].english;
}

std::string HelpText(Language language) {
  return std::string(ProgramWords(language, ProgramText::kUsage)) +
         std::string(ProgramWords(language, ProgramText::kAbout));
}

std::string VersionText() { return std::string("gavrel ") + kVersion + "\n"; }

std::string SelfCheckText(std::string_view platform, std::string_view style,
                          bool translationsLoaded) {
  return VersionText() + "platform: " + std::string(platform) + "\nstyle: " + std::string(style) +
         "\nQt translations: " + (translationsLoaded ? "loaded" : "not found") + "\n";
}

std::string UsageErrorText(std::string_view bad_argument, Language language) {
  return std::string(ProgramWords(language, ProgramText::kUnknownArgument)) +
         std::string(bad_argument) + "'\n" +
         std::string(ProgramWords(language, ProgramText::kUsage)) +
         std::string(ProgramWords(language, ProgramText::kTryHelp));
}

}  // namespace gavrel
