// gavrel-cli in the user's language: the words table has both languages of
// every text, the help names every option in both, the progress line is cut
// between characters, and the program run as a process speaks Chinese when
// the locale variables say so (read from the environment, so no Chinese
// locale need be installed).
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/messages.h"
#include "cli/progress.h"
#include "history/data_folder.h"
#include "tests/cli/cli_process.h"

namespace gavrel::cli {
namespace {

using gavrel::testing::CliProcess;
using gavrel::testing::CliRun;
using gavrel::testing::RunCliOnTerminal;

constexpr auto kLimit = std::chrono::seconds(60);

// The places {1}..{9} a text holds, in order of number.
std::string Places(std::string_view text) {
  std::string places;
  for (char n = '1'; n <= '9'; ++n) {
    if (text.find(std::string{'{', n, '}'}) != std::string_view::npos) places += n;
  }
  return places;
}

TEST(CliMessages, EveryTextHasBothLanguagesWithTheSamePlaces) {
  for (int i = 0; i <= static_cast<int>(Message::kLast); ++i) {
    SCOPED_TRACE(i);
    const auto id = static_cast<Message>(i);
    const std::string_view english = MessageText(Language::kEnglish, id);
    const std::string_view chinese = MessageText(Language::kChinese, id);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(chinese.empty());
    EXPECT_NE(english, chinese);
    EXPECT_EQ(Places(english), Places(chinese));
  }
}

TEST(CliMessages, PlacesAreFilledInOrder) {
  struct Case {
    const char* name;
    Language language;
    Message message;
    std::vector<std::string_view> args;
    std::string want;
  };
  const Case cases[] = {
      {"English, places in order", Language::kEnglish, Message::kAlreadyDone, {"3", "10", "\"a\""},
       "3 of 10 inputs are already done in \"a\""},
      {"Chinese, places out of order", Language::kChinese, Message::kAlreadyDone,
       {"3", "10", "\"a\""}, "10 个输入中已有 3 个在 \"a\" 里完成"},
      {"an argument holding a place is not filled again", Language::kEnglish,
       Message::kFromHistory, {"{1}"}, "{1} inputs are taken from the history"},
      {"a missing argument is empty", Language::kEnglish, Message::kFromHistory, {},
       " inputs are taken from the history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    switch (c.args.size()) {
      case 0: got = Say(c.language, c.message); break;
      case 1: got = Say(c.language, c.message, {c.args[0]}); break;
      default: got = Say(c.language, c.message, {c.args[0], c.args[1], c.args[2]}); break;
    }
    EXPECT_EQ(got, c.want);
  }
}

// An option is named when it stands in the text as a word of its own
// ("--csv" is not named by "--no-csv-protect" nor by "--csv-x").
bool Names(const std::string& text, const std::string& option) {
  for (auto at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const bool startsWord = at == 0 || (text[at - 1] != '-' && !std::isalnum(
                                                                  static_cast<unsigned char>(text[at - 1])));
    const std::size_t end = at + option.size();
    const bool endsWord = end == text.size() ||
                          (text[end] != '-' && !std::isalnum(static_cast<unsigned char>(text[end])));
    if (startsWord && endsWord) return true;
  }
  return false;
}

TEST(CliHelp, NamesEveryOptionInBothLanguages) {
  for (Language language : {Language::kEnglish, Language::kChinese}) {
    SCOPED_TRACE(language == Language::kChinese ? "Chinese" : "English");
    const std::string help = HelpText(language);
    for (const std::string& option : OptionSpellings()) {
      EXPECT_TRUE(Names(help, option)) << option;
    }
    for (const char* command : {"article", "latest", "resolve", "history", "watch"}) {
      EXPECT_TRUE(Names(help, command)) << command;
    }
    // The history file as this system names it (%LOCALAPPDATA% on Windows).
    EXPECT_NE(help.find(history::HistoryPathPattern()), std::string::npos);
    EXPECT_EQ(help.find("{history-file}"), std::string::npos);
    for (Command command : {Command::kArticle, Command::kLatest, Command::kResolve}) {
      const std::string own = HelpText(language, command);
      EXPECT_TRUE(Names(own, "gavrel-cli " + std::string(CommandName(command)))) << own;
      EXPECT_TRUE(Names(own, "--help")) << own;
    }
  }
}

// Both manual pages name every option ("\-\-output" in the page's source,
// perhaps right after a font change: "\fP\-\-output").
TEST(CliHelp, ManualPagesNameEveryOption) {
  for (const char* name : {"cli/gavrel-cli.1", "cli/gavrel-cli.zh_CN.1"}) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(GAVREL_SOURCE_DIR) + "/" + name);
    ASSERT_TRUE(file) << name;
    std::stringstream read;
    read << file.rdbuf();
    std::string page = read.str();
    // "\-" is a minus sign; "\fB" and the like change the font.
    for (auto at = page.find('\\'); at != std::string::npos; at = page.find('\\', at)) {
      page.erase(at, page.compare(at, 2, "\\f") == 0 ? 3 : 1);
    }
    for (const std::string& option : OptionSpellings()) EXPECT_TRUE(Names(page, option)) << option;
  }
}

TEST(CliProgress, FitCutsBetweenCharactersByColumns) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t width;
    std::string want;
  };
  const Case cases[] = {
      {"ASCII, one column free", "12/100 done", 8, "12/100 "},
      {"ASCII that fits", "12/100", 8, "12/100"},
      {"no width known", "12/100 done", 0, "12/100 done"},
      // Each of 已完成 is three bytes and two columns: 7 columns take three.
      {"Chinese by two columns", "已完成 12/100", 8, "已完成 "},
      {"a wide character that would fill the last column is left out", "已完成", 6, "已完"},
      {"never half a character", "已完成", 4, "已"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Progress::Fit(c.line, c.width), c.want);
  }
}

// The program as a process, in each language.
TEST(CliLanguage, HelpAndMessagesFollowTheLocaleVariables) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string help, articleHelp, usageHint, noInput;
  };
  const Case cases[] = {
      {"Chinese", {"LC_ALL=", "LC_MESSAGES=", "LANG=zh_CN.UTF-8"}, "用法：gavrel-cli 命令",
       "用法：gavrel-cli article", "运行 'gavrel-cli --help' 查看更多说明。", "参数里没有输入"},
      {"English", {"LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8"}, "Usage: gavrel-cli COMMAND",
       "Usage: gavrel-cli article", "Try 'gavrel-cli --help' for more information.",
       "the arguments hold no input"},
      {"LC_MESSAGES over LANG", {"LC_ALL=", "LC_MESSAGES=zh_CN.UTF-8", "LANG=C.UTF-8"},
       "用法：gavrel-cli 命令", "用法：gavrel-cli article", "运行 'gavrel-cli --help'",
       "参数里没有输入"},
      {"LC_ALL over both", {"LC_ALL=C", "LC_MESSAGES=zh_CN.UTF-8", "LANG=zh_CN.UTF-8"},
       "Usage: gavrel-cli COMMAND", "Usage: gavrel-cli article", "Try 'gavrel-cli --help'",
       "the arguments hold no input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun help = CliProcess({"--help"}, "", c.env).Finish(kLimit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with(c.help)) << help.out;
    const CliRun own = CliProcess({"article", "--help"}, "", c.env).Finish(kLimit);
    EXPECT_TRUE(own.out.starts_with(c.articleHelp)) << own.out;
    const CliRun bad = CliProcess({"article", "--bogus"}, "", c.env).Finish(kLimit);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(c.usageHint), std::string::npos) << bad.err;
    const CliRun blank = CliProcess({"resolve", " "}, "", c.env).Finish(kLimit);
    EXPECT_EQ(blank.exitCode, 2);
    EXPECT_EQ(blank.err, "gavrel-cli: " + c.noInput + "\n");
  }
}

// On a terminal: the progress line and the summary after it.
TEST(CliLanguage, ProgressAndSummaryOnATerminal) {
  struct Case {
    const char* name;
    std::string lang;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"Chinese", "LANG=zh_CN.UTF-8", {"已完成 1/1，失败 1，已用 0:00:0", "1 条记录，1 条未成功，用时 "}},
      {"English", "LANG=C.UTF-8", {"1/1 done, 1 failed, 0:00:0", "1 records, 1 not ok, in "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCliOnTerminal({"resolve", "--no-history", "htp:/x"},
                                        {"LC_ALL=", "LC_MESSAGES=", c.lang, "COLUMNS=200"}, kLimit);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    for (const std::string& part : c.shown) EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace gavrel::cli
